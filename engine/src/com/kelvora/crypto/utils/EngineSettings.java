package com.kelvora.crypto.utils;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.Map;
import java.util.Properties;

/**
 * The engine's deployment values: one Java properties file below the application home,
 * {@code <home>/jre/engine.properties}. Every key has a default, so a missing file or key
 * is not an error. Relative paths are taken from the application home, which the launcher
 * passes as the system property {@code application.home}.
 */
public final class EngineSettings {
    public static final String FILE_NAME = "engine.properties";

    public static final String STORE_FOLDER = "store.folder";
    public static final String TRUST_FOLDER = "truststore.folder";
    public static final String BUILTIN_KEY_FILE = "builtinkey.file";
    public static final String BUILTIN_KEY_PASSWORD = "builtinkey.password";
    public static final String TEMP_FOLDER = "temp.folder";
    /** Prefix of a time-stamp service's key: "timestamp." + the service name, blanks as '_'. */
    public static final String TIMESTAMP_PREFIX = "timestamp.";
    public static final String DEFAULT_TIMESTAMP_SERVICE = "Timestamp Service";
    public static final String OCSP_URL = "ocsp.url";
    public static final String NETWORK_TIMEOUT = "network.timeout.ms";
    public static final String RECEIVE_LIMIT = "transport.receive.max.mib";
    /** A signed file received from a server is larger than any update the maker publishes. */
    public static final long DEFAULT_RECEIVE_LIMIT_MIB = 1024;
    /** The authority's enrolment services: new requests, look-ups of answers, renewals. */
    public static final String ENROLLMENT_REQUEST_URL = "enrollment.request.url";
    public static final String ENROLLMENT_LOOKUP_URL = "enrollment.lookup.url";
    public static final String ENROLLMENT_RENEWAL_URL = "enrollment.renewal.url";
    /** The fixed parts of a request file's unlock key: prefix + user + separator + password. */
    public static final String ENROLLMENT_UNLOCK_PREFIX = "enrollment.unlock.prefix";
    public static final String ENROLLMENT_UNLOCK_SEPARATOR = "enrollment.unlock.separator";
    /** The password of a provisional key until its holder chooses one. */
    public static final String ENROLLMENT_PROVISIONAL_PASSWORD = "enrollment.provisional.password";
    /** Where signed renewal contracts are posted (read by the application). */
    public static final String RENEWAL_CONTRACT_URL = "renewal.contract.url";

    /** Language of the built-in report layout and of report reasons: "en" or "es". */
    public static final String REPORT_LANGUAGE = "report.language";

    private static final Properties DEFAULTS = new Properties();
    static {
        DEFAULTS.setProperty(STORE_FOLDER, "jre/store");
        DEFAULTS.setProperty(TRUST_FOLDER, "jre/trust");
        DEFAULTS.setProperty(BUILTIN_KEY_FILE, "jre/builtin-key.p12");
        DEFAULTS.setProperty(BUILTIN_KEY_PASSWORD, "57905790");
        DEFAULTS.setProperty(TEMP_FOLDER, "");
        // The local authority's addresses when it serves on its default port.
        DEFAULTS.setProperty(timestampKey(DEFAULT_TIMESTAMP_SERVICE), "https://127.0.0.1:3181/tsa");
        // The service invoices are stamped by.
        DEFAULTS.setProperty(timestampKey(DEFAULT_TIMESTAMP_SERVICE + " eFactura"), "https://127.0.0.1:3181/tsa");
        DEFAULTS.setProperty(OCSP_URL, "http://127.0.0.1:3180/ocsp");
        DEFAULTS.setProperty(NETWORK_TIMEOUT, "15000");
        DEFAULTS.setProperty(ENROLLMENT_REQUEST_URL, "https://127.0.0.1:3181/enrollment/request");
        DEFAULTS.setProperty(ENROLLMENT_LOOKUP_URL, "https://127.0.0.1:3181/enrollment/lookup");
        DEFAULTS.setProperty(ENROLLMENT_RENEWAL_URL, "https://127.0.0.1:3181/enrollment/renewal");
        DEFAULTS.setProperty(ENROLLMENT_UNLOCK_PREFIX, "KVL1");
        DEFAULTS.setProperty(ENROLLMENT_UNLOCK_SEPARATOR, "#KVL#");
        DEFAULTS.setProperty(ENROLLMENT_PROVISIONAL_PASSWORD, "7095");
        DEFAULTS.setProperty(RENEWAL_CONTRACT_URL, "https://127.0.0.1:3181/renovaciones/solicitud");
        DEFAULTS.setProperty(REPORT_LANGUAGE, "en");
    }

    private final Path home;
    private final Properties values;

    private EngineSettings(Path home, Properties values) {
        this.home = home;
        this.values = values;
    }

    /** The application home as the launcher gives it, else the working folder. */
    public static Path applicationHome() {
        String home = System.getProperty("application.home");
        if (home == null || home.isEmpty()) home = System.getProperty("user.dir");
        return Paths.get(home).toAbsolutePath().normalize();
    }

    public static Path settingsFile(Path home) {
        return home.resolve("jre").resolve(FILE_NAME);
    }

    /** The settings of the current application home, as the file holds them now. */
    public static EngineSettings load() {
        return load(applicationHome());
    }

    /** The defaults alone, as a home without a settings file has them. */
    public static EngineSettings defaults() {
        return new EngineSettings(applicationHome(), new Properties(DEFAULTS));
    }

    /**
     * The settings of a home. Every service call asks for them, so the file is parsed again
     * only when it changed: the values read last are reused while the file's stamp (size,
     * modification and status-change times, inode) is the one taken before those bytes were
     * read and the file had last changed well before that (FileStamp). Instances are never
     * modified, so callers may share one.
     */
    public static EngineSettings load(Path home) {
        Path file = settingsFile(home);
        FileStamp stamp = FileStamp.of(file);
        long readAt = System.currentTimeMillis();
        synchronized (LOADED) {
            Loaded known = LOADED.get(home);
            if (known != null && stamp != null && known.stamp.equals(stamp)) return known.settings;
        }
        EngineSettings settings = read(home, file);
        if (stamp != null && stamp.settledBefore(readAt)) {
            synchronized (LOADED) {
                if (LOADED.size() >= CAPACITY && !LOADED.containsKey(home)) LOADED.clear();
                LOADED.put(home, new Loaded(stamp, settings));
            }
        }
        return settings;
    }

    private static EngineSettings read(Path home, Path file) {
        Properties values = new Properties(DEFAULTS);
        if (Files.isRegularFile(file)) {
            try (InputStream in = Files.newInputStream(file)) {
                values.load(in);
            } catch (IOException | IllegalArgumentException e) {
                // An unreadable settings file leaves the defaults in force.
                System.err.println("engine settings unreadable, defaults used: " + file);
            }
        }
        return new EngineSettings(home, values);
    }

    /** Homes remembered at a time; a process uses one. */
    private static final int CAPACITY = 8;
    private static final Map<Path, Loaded> LOADED = new HashMap<>();

    private static final class Loaded {
        final FileStamp stamp;
        final EngineSettings settings;

        Loaded(FileStamp stamp, EngineSettings settings) {
            this.stamp = stamp;
            this.settings = settings;
        }
    }

    public Path home() {
        return home;
    }

    public String get(String key) {
        return values.getProperty(key);
    }

    /** A path setting, resolved against the home when relative. */
    public Path path(String key) {
        return home.resolve(values.getProperty(key, "")).normalize();
    }

    public Path storeFolder() {
        return path(STORE_FOLDER);
    }

    public Path trustFolder() {
        return path(TRUST_FOLDER);
    }

    public Path builtinKeyFile() {
        return path(BUILTIN_KEY_FILE);
    }

    public char[] builtinKeyPassword() {
        return values.getProperty(BUILTIN_KEY_PASSWORD, "").toCharArray();
    }

    /** The settings key of a time-stamp service: blanks become '_' so the file needs no escapes. */
    public static String timestampKey(String serviceName) {
        return TIMESTAMP_PREFIX + serviceName.trim().replaceAll("\\s+", "_");
    }

    /**
     * The responders of a time-stamp service, each a list of addresses tried in order:
     * responders are separated by ';', the addresses of one responder by blanks or ','.
     * Null when the settings name no such service.
     */
    public java.util.List<java.util.List<String>> timestampResponders(String serviceName) {
        String value = values.getProperty(timestampKey(serviceName == null ? DEFAULT_TIMESTAMP_SERVICE : serviceName));
        if (value == null) return null;
        java.util.List<java.util.List<String>> out = new java.util.ArrayList<>();
        for (String responder : value.split(";")) {
            java.util.List<String> addresses = new java.util.ArrayList<>();
            for (String a : responder.trim().split("[\\s,]+")) {
                if (!a.isEmpty()) addresses.add(a);
            }
            if (!addresses.isEmpty()) out.add(addresses);
        }
        return out;
    }

    /** The OCSP responder asked when a certificate names none. */
    /** "es" or "en" (anything else reads as "en"). */
    public String reportLanguage() {
        return "es".equalsIgnoreCase(get(REPORT_LANGUAGE).trim()) ? "es" : "en";
    }

    public String ocspUrl() {
        return values.getProperty(OCSP_URL, "").trim();
    }

    /** Connect and read timeout of outgoing connections, in milliseconds. */
    public int networkTimeoutMillis() {
        try {
            return Math.max(1, Integer.parseInt(values.getProperty(NETWORK_TIMEOUT, "15000").trim()));
        } catch (NumberFormatException e) {
            return 15000;
        }
    }

    /** The most a received signed file may hold, in bytes (transport.receive.max.mib). */
    public long receiveLimitBytes() {
        long mib;
        try {
            mib = Long.parseLong(values.getProperty(RECEIVE_LIMIT, "").trim());
        } catch (NumberFormatException e) {
            mib = DEFAULT_RECEIVE_LIMIT_MIB;
        }
        return Math.max(1, Math.min(mib, Long.MAX_VALUE >> 20)) << 20;
    }

    /** An address setting, trimmed. */
    public String address(String key) {
        return values.getProperty(key, "").trim();
    }

    /** The unlock key of a request file for an account, from the two fixed parts. */
    public String unlockKey(String user, String password) {
        return values.getProperty(ENROLLMENT_UNLOCK_PREFIX, "") + (user == null ? "" : user)
                + values.getProperty(ENROLLMENT_UNLOCK_SEPARATOR, "") + (password == null ? "" : password);
    }

    /** Folder for spooled document contents; empty setting means the JVM's temporary folder. */
    public Path tempFolder() {
        String value = values.getProperty(TEMP_FOLDER, "");
        if (value.isEmpty()) return Paths.get(System.getProperty("java.io.tmpdir"));
        return home.resolve(value).normalize();
    }
}
