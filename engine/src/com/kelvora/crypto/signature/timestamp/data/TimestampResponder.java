package com.kelvora.crypto.signature.timestamp.data;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.net.ClientTls;
import com.kelvora.crypto.net.HttpPost;
import com.kelvora.crypto.signature.timestamp.TimestampClient;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.net.ssl.SSLException;
import javax.net.ssl.SSLSocketFactory;
import org.bouncycastle.tsp.TimeStampRequest;
import org.bouncycastle.tsp.TimeStampToken;

/**
 * One time-stamp responder: an RFC 3161 service over HTTP(S) (3.4) that may answer at
 * several addresses, tried in order until one answers. Over HTTPS the service admits only
 * subscribers: connect() unlocks the signer's key and presents its chain as TLS client
 * certificate.
 *
 * Failures name every address tried and why. When all addresses fail, the exception is
 * AuthorizationException if any refused us, else BadFormatException if any answered with
 * something that is not a valid time stamp for our request, else CommunicationException.
 */
public class TimestampResponder {
    private static final String QUERY = "application/timestamp-query";

    private final String name;
    private final List<String> addresses;
    private final EngineSettings settings;
    private SSLSocketFactory tls;
    private PrivateKeyCertificateChain connectedChain;
    private int preferred;

    public TimestampResponder(String name, List<String> addresses, EngineSettings settings) {
        this.name = name;
        this.addresses = new ArrayList<>(addresses);
        this.settings = settings;
    }

    public String getName() {
        return name;
    }

    public String[] getAddresses() {
        return addresses.toArray(new String[0]);
    }

    public boolean isConnectedWith(PrivateKeyCertificateChain chain) {
        return chain != null && connectedChain == chain;
    }

    /**
     * Opens the responder for the chain's owner: the key must open with the password, and one
     * address must take a request from us (a request without an imprint is enough to learn
     * whether the service admits us; the answer itself is not used).
     */
    public void connect(PrivateKeyCertificateChain chain, char[] password)
            throws UnrecoverableKeyException, AuthorizationException, CommunicationException {
        if (chain == null) throw new CommunicationException("no certificate chain to connect " + name + " with");
        PrivateKey key;
        try {
            key = chain.getPrivateKey(password == null ? new char[0] : password);
        } catch (UnrecoverableKeyException e) {
            throw e;
        } catch (IOException e) {
            throw new CommunicationException("the key of the chain cannot be read: " + e.getMessage(), e);
        }
        try {
            tls = ClientTls.create(key, chain.getMainCertificateChain(),
                    TrustAnchors.load(settings.trustFolder()).certificates());
        } catch (IOException e) {
            throw new CommunicationException(e.getMessage(), e);
        }
        Failures failures = new Failures();
        for (int i = 0; i < addresses.size(); i++) {
            String address = addresses.get(i);
            try {
                HttpPost.Answer a = HttpPost.post(address, QUERY, new byte[0], tls, settings.networkTimeoutMillis());
                if (refused(a.status)) {
                    failures.refused(address, "HTTP " + a.status + reason(a));
                } else if (a.status >= 500) {
                    failures.failed(address, "HTTP " + a.status);
                } else {
                    connectedChain = chain;
                    preferred = i;
                    return;
                }
            } catch (IOException e) {
                failures.from(address, e);
            }
        }
        try {
            failures.raise(name);
        } catch (BadFormatException e) {
            throw new CommunicationException(e.getMessage(), e);
        }
    }

    /** A token over the SHA-256 imprint, from the first address that gives a valid one. */
    public TimeStampToken stamp(byte[] sha256) throws AuthorizationException, CommunicationException, BadFormatException {
        TimeStampRequest request = TimestampClient.request(sha256);
        byte[] der;
        try {
            der = request.getEncoded();
        } catch (IOException e) {
            throw new CommunicationException("time-stamp request: " + e.getMessage(), e);
        }
        Failures failures = new Failures();
        for (int n = 0; n < addresses.size(); n++) {
            String address = addresses.get((preferred + n) % addresses.size());
            try {
                HttpPost.Answer a = HttpPost.post(address, QUERY, der, tls, settings.networkTimeoutMillis());
                if (refused(a.status)) {
                    failures.refused(address, "HTTP " + a.status + reason(a));
                } else if (a.status != 200) {
                    failures.failed(address, "HTTP " + a.status);
                } else {
                    try {
                        return TimestampClient.token(request, a.body);
                    } catch (BadFormatException e) {
                        failures.badAnswer(address, e.getMessage());
                    }
                }
            } catch (IOException e) {
                failures.from(address, e);
            }
        }
        failures.raise(name);
        throw new IllegalStateException("unreachable");
    }

    /** The service's own words about a refusal, when it sent text. */
    private static String reason(HttpPost.Answer a) {
        if (!a.contentType.startsWith("text/") || a.body.length == 0) return "";
        String text = new String(a.body, 0, Math.min(a.body.length, 200), java.nio.charset.StandardCharsets.UTF_8);
        return ": " + text.replaceAll("[\\p{Cntrl}]+", " ").trim();
    }

    private static boolean refused(int status) {
        return status == 401 || status == 403;
    }

    /** What went wrong at each address, for one message that names them all. */
    private static final class Failures {
        private final List<String> lines = new ArrayList<>();
        private boolean refused;
        private boolean badAnswer;

        void refused(String address, String why) {
            refused = true;
            lines.add(address + ": refused (" + why + ")");
        }

        void badAnswer(String address, String why) {
            badAnswer = true;
            lines.add(address + ": " + why);
        }

        void failed(String address, String why) {
            lines.add(address + ": " + why);
        }

        void from(String address, IOException e) {
            // A TLS alert from the server about our certificate is a refusal of the client; our own
            // doubts about the server's certificate are a failure of the service.
            String m = String.valueOf(e.getMessage()).toLowerCase(java.util.Locale.ROOT);
            if (e instanceof SSLException && m.contains("alert") && m.contains("certificate")) {
                refused(address, "TLS: " + e.getMessage());
            } else {
                failed(address, e.getClass().getSimpleName() + ": " + e.getMessage());
            }
        }

        void raise(String responder) throws AuthorizationException, CommunicationException, BadFormatException {
            String text = "time-stamp responder " + responder + " failed at every address: " + String.join("; ", lines);
            if (lines.isEmpty()) text = "time-stamp responder " + responder + " has no address";
            if (refused) throw new AuthorizationException(text);
            if (badAnswer) throw new BadFormatException(text);
            throw new CommunicationException(text);
        }
    }

    @Override
    public String toString() {
        return name + " " + Arrays.toString(getAddresses());
    }
}
