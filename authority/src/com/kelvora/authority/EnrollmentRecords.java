package com.kelvora.authority;

import com.kelvora.crypto.certificate.store.StoreFolder;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Properties;
import java.util.regex.Pattern;

/**
 * The enrolment office's files in the authority's data folder, below "enrollment/":
 *   references/REF.properties   a request file made by the registration office: account
 *                               user, subject fields, the kinds of key it allows
 *   requests/ID.properties      a certification request (new or renewal), pending or issued;
 *                               ID is derived from the requested public key
 *   requests/ID.doc.N           a renewal's supporting documents
 *   renewed/SERIAL              the ID of the renewal issued for that certificate
 *   contracts/SERIAL-MILLIS.slc accepted renewal contracts
 * Every file is written beside its name and renamed into place, owner-only.
 */
final class EnrollmentRecords {
    /** References name files: letters, digits and '-' only. */
    private static final Pattern REFERENCE = Pattern.compile("[A-Za-z0-9-]{1,64}");
    private static final Pattern ID = Pattern.compile("[0-9a-f]{1,64}");

    private final Path root;

    EnrollmentRecords(Path data) {
        this.root = data.resolve("enrollment");
    }

    static boolean isReference(String r) {
        return r != null && REFERENCE.matcher(r).matches();
    }

    Properties reference(String reference) throws IOException {
        if (!isReference(reference)) return null;
        return read(root.resolve("references").resolve(reference + ".properties"));
    }

    void saveReference(String reference, Properties p) throws IOException {
        if (!isReference(reference)) throw new IllegalArgumentException("bad reference: " + reference);
        write(root.resolve("references").resolve(reference + ".properties"), p);
    }

    Properties request(String id) throws IOException {
        if (id == null || !ID.matcher(id).matches()) return null;
        return read(root.resolve("requests").resolve(id + ".properties"));
    }

    void saveRequest(String id, Properties p) throws IOException {
        write(root.resolve("requests").resolve(id + ".properties"), p);
    }

    void saveDocument(String id, int n, byte[] bytes) throws IOException {
        Path file = root.resolve("requests").resolve(id + ".doc." + n);
        Files.createDirectories(file.getParent());
        StoreFolder.replace(file, bytes);
    }

    /** The request ids in name order. */
    List<String> requestIds() throws IOException {
        List<String> ids = new ArrayList<>();
        Path dir = root.resolve("requests");
        if (!Files.isDirectory(dir)) return ids;
        try (DirectoryStream<Path> s = Files.newDirectoryStream(dir, "*.properties")) {
            for (Path p : s) {
                String n = p.getFileName().toString();
                ids.add(n.substring(0, n.length() - ".properties".length()));
            }
        }
        Collections.sort(ids);
        return ids;
    }

    String renewalOf(String serialHex) throws IOException {
        Path file = root.resolve("renewed").resolve(serialHex);
        return Files.isRegularFile(file) ? Files.readString(file, StandardCharsets.US_ASCII).trim() : null;
    }

    void saveRenewal(String serialHex, String id) throws IOException {
        Path file = root.resolve("renewed").resolve(serialHex);
        Files.createDirectories(file.getParent());
        StoreFolder.replace(file, (id + "\n").getBytes(StandardCharsets.US_ASCII));
    }

    Path saveContract(String serialHex, byte[] signed) throws IOException {
        Path file = root.resolve("contracts").resolve(serialHex + "-" + System.currentTimeMillis() + ".slc");
        Files.createDirectories(file.getParent());
        StoreFolder.replace(file, signed);
        return file;
    }

    private static Properties read(Path file) throws IOException {
        if (!Files.isRegularFile(file)) return null;
        Properties p = new Properties();
        try (InputStream in = Files.newInputStream(file)) {
            p.load(new java.io.InputStreamReader(in, StandardCharsets.UTF_8));
        }
        return p;
    }

    private static void write(Path file, Properties p) throws IOException {
        Files.createDirectories(file.getParent());
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        try (Writer w = new OutputStreamWriter(out, StandardCharsets.UTF_8)) {
            p.store(w, null);
        }
        StoreFolder.replace(file, out.toByteArray());
    }
}
