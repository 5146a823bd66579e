package com.kelvora.authority;

import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.StoreFolder;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The local authority from the command line. Every command takes --data DIR (the
 * authority's folder; root and issuing CA are made there on first use) and the fields of
 * SubjectRequest as --name value (--ext.OID value, --subject.OID value):
 *
 *   serve [--port N] [--tls-port N]   admin HTTP (with /tsa, /ocsp, /revoke) and the
 *                               subscribers' HTTPS time-stamp service on 127.0.0.1 (free
 *                               ports by default; the engine's defaults are 3180 and 3181);
 *                               prints "port N", a URL line, "tls-port N", "tsa URL" and
 *                               "ocsp URL", then serves until SIGTERM or until standard
 *                               input closes (--ignore-stdin: only a signal stops it)
 *   issue --out F --password P  writes a PKCS#12 chain to F
 *   install --home H --password P   adds a chain to the home's local store, prints the file
 *   trust --home H              writes the root into the home's trust store
 *   builtin-key --home H        writes the home's built-in signing key
 *   root                        prints the root certificate (PEM)
 *   revoke --serial HEX [--reason N] [--time ISO]   revokes a certificate it issued
 *   request-file --out F --user U --password P --cn NAME [--qualified 1] [--exportable 1]
 *               [--catcertn4 1] [--format old] [--reference R] [--home H]
 *                               the registration office's request file for an account (the
 *                               unlock key's fixed parts from H's engine settings); prints
 *                               "reference R"
 *   enrollment-issue [--id ID | --reference R]   issues pending enrolment requests
 *   sign-update --app A --version V --archive F   F.manifest and F.manifest.p7s for renewkit
 *
 * --ocsp-url URL names the OCSP responder in the certificates issued (serve names its own).
 *
 * Exit status 0 on success, 2 on a usage error, 1 on any other failure.
 */
public final class AuthorityMain {
    private AuthorityMain() {}

    public static void main(String[] args) {
        if (args.length == 0) usage("no command");
        Map<String, String> opts = new LinkedHashMap<>();
        boolean ignoreStdin = false;
        for (int i = 1; i < args.length; i++) {
            String a = args[i];
            if (a.equals("--ignore-stdin")) {
                ignoreStdin = true;
            } else if (a.startsWith("--") && i + 1 < args.length) {
                opts.put(a.substring(2), args[++i]);
            } else {
                usage("unexpected argument: " + a);
            }
        }
        String data = opts.remove("data");
        if (data == null) usage("--data is required");
        try {
            CertificationAuthority ca = CertificationAuthority.open(Paths.get(data));
            String ocspUrl = opts.remove("ocsp-url");
            if (ocspUrl != null) ca.setOcspUrl(ocspUrl);
            HomeInstaller installer = new HomeInstaller(ca);
            switch (args[0]) {
                case "serve":
                    serve(ca, ignoreStdin, port(opts.remove("port")), port(opts.remove("tls-port")));
                    return;
                case "issue": {
                    String out = opts.remove("out");
                    if (out == null) usage("--out is required");
                    char[] pw = AdminServer.password(opts);
                    IssuedChain chain = ca.issue(SubjectRequest.from(opts));
                    StoreFolder.replace(Paths.get(out).toAbsolutePath(), Pkcs12Codec.write(chain.key, chain.chain, pw, null));
                    System.out.println(Paths.get(out).toAbsolutePath());
                    break;
                }
                case "install": {
                    Path home = AdminServer.home(opts);
                    char[] pw = AdminServer.password(opts);
                    System.out.println(installer.installChain(home, ca.issue(SubjectRequest.from(opts)), pw));
                    break;
                }
                case "trust":
                    System.out.println(installer.writeTrustAnchors(AdminServer.home(opts)));
                    break;
                case "builtin-key": {
                    Path home = AdminServer.home(opts);
                    opts.putIfAbsent("cn", "Kelvora Notary");
                    System.out.println(installer.writeBuiltinKey(home, ca.issue(SubjectRequest.from(opts))));
                    break;
                }
                case "root":
                    System.out.print(CertificationAuthority.pem(ca.root()));
                    break;
                case "revoke": {
                    String serial = opts.remove("serial");
                    if (serial == null) usage("--serial is required");
                    int reason = Integer.parseInt(opts.getOrDefault("reason", "0"));
                    java.util.Date time = opts.containsKey("time")
                            ? java.util.Date.from(java.time.Instant.parse(opts.get("time"))) : new java.util.Date();
                    Registry.Revocation r = ca.registry().revoke(new java.math.BigInteger(serial, 16), time, reason);
                    System.out.println("revoked " + serial.toLowerCase() + " " + r.time.toInstant() + " " + r.reason);
                    break;
                }
                case "request-file": {
                    String out = opts.remove("out");
                    if (out == null) usage("--out is required");
                    String home = opts.remove("home");
                    byte[] file = new RequestFileMaker(ca).make(opts, home == null ? null : Paths.get(home).toAbsolutePath());
                    StoreFolder.replace(Paths.get(out).toAbsolutePath(), file);
                    System.out.println("reference " + opts.get("reference"));
                    break;
                }
                case "sign-update": {
                    String app = opts.remove("app");
                    String version = opts.remove("version");
                    String archive = opts.remove("archive");
                    if (app == null || version == null || archive == null)
                        usage("--app, --version and --archive are required");
                    System.out.println("keyid " + new UpdateManifests(ca).sign(app, version, Paths.get(archive)));
                    break;
                }
                case "enrollment-issue":
                    for (String line : new EnrollmentOffice(ca).issue(opts.get("id"), opts.get("reference"))) {
                        System.out.println(line);
                    }
                    break;
                default:
                    usage("unknown command: " + args[0]);
            }
        } catch (IllegalArgumentException e) {
            usage(e.getMessage());
        } catch (Exception e) {
            System.err.println("authority: " + e);
            System.exit(1);
        }
    }

    private static int port(String value) {
        if (value == null) return 0;
        int p = Integer.parseInt(value);
        if (p < 0 || p > 65535) throw new IllegalArgumentException("port out of range: " + value);
        return p;
    }

    private static void serve(CertificationAuthority ca, boolean ignoreStdin, int port, int tlsPort) throws Exception {
        AdminServer server = new AdminServer(ca, port, tlsPort);
        server.start();
        Runtime.getRuntime().addShutdownHook(new Thread(server::stop));
        System.out.println("port " + server.port());
        System.out.println("url http://127.0.0.1:" + server.port() + "/");
        System.out.println("token " + server.token());
        System.out.println("tls-port " + server.tlsPort());
        System.out.println("tsa https://127.0.0.1:" + server.tlsPort() + "/tsa");
        System.out.println("ocsp http://127.0.0.1:" + server.port() + "/ocsp");
        System.out.flush();
        if (ignoreStdin) return;
        // Whoever started us holds our standard input: when it closes (or dies), we stop.
        while (System.in.read() >= 0) {
            // ignore input
        }
        System.exit(0);
    }

    private static void usage(String why) {
        System.err.println("authority: " + why);
        System.err.println("usage: authority serve|issue|install|trust|builtin-key|root|revoke|request-file|enrollment-issue|sign-update --data DIR [--name value ...]");
        System.exit(2);
    }
}
