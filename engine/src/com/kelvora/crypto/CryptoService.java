package com.kelvora.crypto;

import com.kelvora.crypto.certificate.CertificateService;
import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.server.CertificateServerImpl;
import com.kelvora.crypto.certificate.server.CertificateStoreServerImpl;
import com.kelvora.crypto.cipher.CipherService;
import com.kelvora.crypto.cipher.server.CipherServerImpl;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.server.SignatureServerImpl;
import com.kelvora.crypto.signature.timestamp.TimestampService;
import com.kelvora.crypto.transport.TransportSignatureService;
import com.kelvora.crypto.utils.EngineSettings;
import com.kelvora.crypto.utils.ProxySettings;
import com.kelvora.crypto.web.identification.WebIdentificationService;
import com.kelvora.crypto.web.signature.WebSignatureService;
import java.io.IOException;
import java.nio.file.Paths;
import java.security.UnrecoverableKeyException;

/**
 * The engine's entry points. Deployment values (store and trust folders, built-in key) come
 * from the settings file below the application home, read when a service is made.
 */
public final class CryptoService {
    private CryptoService() {}

    public static SignatureService getSignatureService(String organisation, String application) {
        return new SignatureServerImpl(organisation, application, EngineSettings.load());
    }

    /** A time-stamp service named in the settings; null or empty names "Timestamp Service". */
    public static TimestampService getTimestampService(String organisation, String serviceName) {
        return new TimestampService(organisation, serviceName, EngineSettings.load());
    }

    public static CertificateStoreService getLocalCertificateStoreService() {
        return new CertificateStoreServerImpl(EngineSettings.load().storeFolder());
    }

    /** One PKCS#12 file as a store; the type must be "PKCS12". */
    public static CertificateStoreService getCertificateStoreService(String password, String path, String type)
            throws IOException, UnrecoverableKeyException, BadFormatException {
        if (type == null || !type.replace("#", "").equalsIgnoreCase("PKCS12")) {
            throw new BadFormatException("unsupported store type: " + type);
        }
        if (path == null) throw new IOException("no path");
        return CertificateStoreServerImpl.openFile(Paths.get(path), password == null ? new char[0] : password.toCharArray());
    }

    public static CertificateService getCertificateService() {
        return new CertificateServerImpl();
    }

    public static CipherService getCipherService() {
        return new CipherServerImpl();
    }

    /** The built-in signing key: the PKCS#12 file and password named in the settings. */
    public static PrivateKeyCertificateChain getARKey() throws IOException, UnrecoverableKeyException, BadFormatException {
        EngineSettings settings = EngineSettings.load();
        CertificateStoreServerImpl store = CertificateStoreServerImpl.openFile(
                settings.builtinKeyFile(), settings.builtinKeyPassword());
        return store.getPrivateKeyCertificateChains()[0];
    }

    /** The process's web signature server: one port, so one service. */
    public static synchronized WebSignatureService getWebSignatureService() {
        if (webSignatureService == null) webSignatureService = new WebSignatureService();
        return webSignatureService;
    }

    /** The process's web identification server: one port, so one service. */
    public static synchronized WebIdentificationService getWebIdentificationService() {
        if (webIdentificationService == null) webIdentificationService = new WebIdentificationService();
        return webIdentificationService;
    }

    private static WebSignatureService webSignatureService;
    private static WebIdentificationService webIdentificationService;

    /** A sending channel that writes documents with the given signature service. */
    public static TransportSignatureService getTransportSignatureService(SignatureService service) {
        return new TransportSignatureService(service);
    }

    public static void setProxyHost(String host, int port) {
        ProxySettings.setHost(host, port);
    }

    public static void setProxyAuthentication(String user, String password) {
        ProxySettings.setAuthentication(user, password);
    }

}
