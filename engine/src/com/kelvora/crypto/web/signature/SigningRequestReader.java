package com.kelvora.crypto.web.signature;

import com.kelvora.crypto.web.server.WebRequest;
import com.kelvora.crypto.web.signature.data.Document;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.Locale;
import java.util.Map;

/**
 * Reads a signing request: the body is the document, the query names it and says where the
 * result goes. Everything a page sends is checked here, because the application writes the
 * document under its name into a folder of its own and publishes the result to the address:
 * a name with a folder part, an address of another scheme, or a text with line breaks (it
 * becomes a header of the publication) is refused, and so is a name that could be shown as
 * another one (Unicode format characters such as bidi overrides) or read as an option (a
 * leading "-").
 */
final class SigningRequestReader {
    static final int MAX_NAME = 255;
    static final int MAX_TEXT = 4096;

    private SigningRequestReader() {}

    /** The document, or an IllegalArgumentException whose message tells the page what is wrong. */
    static Document read(WebRequest request) {
        Map<String, String> p = request.parameters();
        String name = p.getOrDefault("name", "");
        checkName(name);
        String sendTo = text(p, "sendTo").trim();
        String via = p.get("via");
        boolean http;
        boolean mail;
        if (via == null) {
            // Without a channel, the address says which.
            String lower = sendTo.toLowerCase(Locale.ROOT);
            http = lower.startsWith("http://") || lower.startsWith("https://");
            mail = !http && !sendTo.isEmpty();
        } else {
            http = false;
            mail = false;
            for (String channel : via.toLowerCase(Locale.ROOT).split("[\\s,]+")) {
                if (channel.equals("http")) http = true;
                else if (channel.equals("mail")) mail = true;
                else if (!channel.isEmpty()) throw new IllegalArgumentException("unknown channel in via: " + channel);
            }
        }
        if (!sendTo.isEmpty()) {
            if (http) checkWebAddress(sendTo);
            else if (mail) checkMailAddress(sendTo);
            else throw new IllegalArgumentException("sendTo given without a channel (via=http or via=mail)");
        } else if (http || mail) {
            throw new IllegalArgumentException("via given without sendTo");
        }
        return new Document(name, request.body(), sendTo, http, mail, text(p, "cookie"), text(p, "format"),
                request.origin());
    }

    private static String text(Map<String, String> p, String key) {
        String value = p.getOrDefault(key, "");
        if (value.length() > MAX_TEXT) throw new IllegalArgumentException(key + " longer than " + MAX_TEXT);
        for (int i = 0; i < value.length(); i++) {
            if (Character.isISOControl(value.charAt(i))) {
                throw new IllegalArgumentException(key + " holds a control character");
            }
        }
        return value;
    }

    // Characters no file name may hold on the systems the application runs on.
    private static final String FORBIDDEN_IN_NAME = "/\\:*?\"<>|";

    static void checkName(String name) {
        if (name.isEmpty()) throw new IllegalArgumentException("name is required");
        if (name.length() > MAX_NAME) throw new IllegalArgumentException("name longer than " + MAX_NAME);
        // A leading "-" reads as an option to the programs that open the file.
        if (name.equals(".") || name.equals("..") || name.endsWith(".") || name.endsWith(" ") || name.startsWith(" ")
                || name.startsWith("-")) {
            throw new IllegalArgumentException("name is not a plain file name");
        }
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (Character.isISOControl(c) || FORBIDDEN_IN_NAME.indexOf(c) >= 0) {
                throw new IllegalArgumentException("name is not a plain file name");
            }
            // Format characters (bidi overrides such as U+202E, zero-width joiners) make
            // the name shown to the person differ from the file's: "invoice\u202Efdp.exe".
            if (Character.getType(c) == Character.FORMAT) {
                throw new IllegalArgumentException("name holds an invisible formatting character");
            }
        }
    }

    private static void checkWebAddress(String address) {
        try {
            URI uri = new URI(address);
            String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
            if (!(scheme.equals("http") || scheme.equals("https")) || uri.getHost() == null) {
                throw new IllegalArgumentException("sendTo is not an http or https address");
            }
        } catch (URISyntaxException e) {
            throw new IllegalArgumentException("sendTo is not an address: " + e.getReason());
        }
    }

    private static void checkMailAddress(String address) {
        int at = address.indexOf('@');
        if (at <= 0 || at != address.lastIndexOf('@') || at == address.length() - 1
                || address.chars().anyMatch(c -> c <= ' ' || c == ',' || c == ';' || c == '<' || c == '>')) {
            throw new IllegalArgumentException("sendTo is not a mail address");
        }
    }
}
