package com.kelvora.crypto;

import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/**
 * The bridge reaches the engine only by class name, method name and JNI descriptor:
 * every one it uses must exist exactly so, with the right static-ness.
 */
public class ContractTest {
    private static final String P = "com/kelvora/crypto/";

    private static final class Case {
        final String owner;
        final String name;
        final String descriptor;
        final boolean isStatic;

        Case(String owner, String name, String descriptor, boolean isStatic) {
            this.owner = owner;
            this.name = name;
            this.descriptor = descriptor;
            this.isStatic = isStatic;
        }
    }

    private static Case s(String owner, String name, String d) {
        return new Case(owner, name, d, true);
    }

    private static Case m(String owner, String name, String d) {
        return new Case(owner, name, d, false);
    }

    private static final String STR = "Ljava/lang/String;";
    private static final String CHAIN = "Lcom/kelvora/crypto/certificate/data/CertificateChain;";
    private static final String PKCHAIN = "Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;";
    private static final String SD = "Lcom/kelvora/crypto/signature/data/SignedData;";
    private static final String VALIDATION = "Lcom/kelvora/crypto/signature/validation/DocumentValidation;";
    private static final String SELFSIGNED = "Lcom/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain;";
    private static final String TEMPORAL = "Lcom/kelvora/crypto/certificate/enrollment/data/TemporalPrivateKeyCertificateChain;";
    private static final String RESPONDER = "Lcom/kelvora/crypto/signature/timestamp/data/TimestampResponder;";

    private static final Case[] CASES = {
        s("CryptoService", "getSignatureService", "(" + STR + STR + ")Lcom/kelvora/crypto/signature/SignatureService;"),
        s("CryptoService", "getLocalCertificateStoreService", "()Lcom/kelvora/crypto/certificate/CertificateStoreService;"),
        s("CryptoService", "getCertificateStoreService",
                "(" + STR + STR + STR + ")Lcom/kelvora/crypto/certificate/CertificateStoreService;"),
        s("CryptoService", "getCertificateService", "()Lcom/kelvora/crypto/certificate/CertificateService;"),
        s("CryptoService", "getARKey", "()" + PKCHAIN),
        s("CryptoService", "setProxyHost", "(" + STR + "I)V"),
        s("CryptoService", "setProxyAuthentication", "(" + STR + STR + ")V"),

        m("certificate/server/CertificateServerImpl", "writeCertificateChain", "(" + CHAIN + "Ljava/io/OutputStream;)V"),
        m("certificate/server/CertificateServerImpl", "exportToHTML", "(" + CHAIN + "Ljava/io/OutputStream;Ljava/net/URL;)V"),
        m("certificate/server/CertificateServerImpl", "exportToHTML", "(" + CHAIN + "Ljava/io/OutputStream;)V"),

        m("certificate/server/CertificateStoreServerImpl", "removePrivateKeyCertificateChain", "(" + PKCHAIN + ")V"),
        m("certificate/server/CertificateStoreServerImpl", "changePassword", "(" + PKCHAIN + STR + STR + ")V"),
        m("certificate/server/CertificateStoreServerImpl", "getPrivateKeyCertificateChains", "()[" + PKCHAIN),

        s("certificate/util/CertificateUtil", "getSubjectOIDValue", "(Ljava/security/cert/X509Certificate;" + STR + ")" + STR),
        s("certificate/util/CertificateUtil", "getExtensionForOIDAsString",
                "(Ljava/security/cert/X509Certificate;" + STR + ")" + STR),

        m("certificate/data/CertificateChain", "getMainCertificate", "()Ljava/security/cert/X509Certificate;"),
        m("certificate/data/CertificateChain", "getMainCertificateChain", "()[Ljava/security/cert/X509Certificate;"),
        m("certificate/data/CertificateChain", "exportToXML", "(Ljava/io/OutputStream;)V"),
        m("certificate/data/PrivateKeyCertificateChain", "exportToPKCS12", "(Ljava/io/OutputStream;" + STR + ")V"),
        m("certificate/enrollment/data/SelfSignedCertificateChain", "exportToPKCS12", "(Ljava/io/OutputStream;" + STR + ")V"),

        m("signature/server/SignatureServerImpl", "readSignedData", "(" + STR + ")" + SD),
        m("signature/server/SignatureServerImpl", "readSignedData", "(" + STR + STR + ")" + SD),
        m("signature/server/SignatureServerImpl", "readSignedData",
                "(Ljava/io/InputStream;" + STR + "Ljava/io/InputStream;)" + SD),
        m("signature/server/SignatureServerImpl", "initSignedData", "(" + STR + ")" + SD),
        m("signature/server/SignatureServerImpl", "initSignedData", "(Ljava/io/InputStream;" + STR + ")" + SD),
        m("signature/server/SignatureServerImpl", "saveSignatures", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "saveSignedData", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "saveSignedContent", "(" + SD + "Ljava/io/OutputStream;)V"),

        m("signature/data/SignedData", "getSignatures", "()[Lcom/kelvora/crypto/signature/data/SignatureCertificateChain;"),
        m("signature/data/SignedData", "addSignature",
                "(" + PKCHAIN + STR + ")Lcom/kelvora/crypto/signature/data/SignatureCertificateChain;"),
        m("signature/data/SignedData", "getEnvelopeFormatName", "()" + STR),
        m("signature/data/SignedData", "getContentFileName", "()" + STR),
        m("signature/data/SignatureCertificateChain", "verify", "()Z"),
        m("signature/data/SignatureCertificateChain", "getMainCertificate", "()Ljava/security/cert/X509Certificate;"),

        s("CryptoService", "getTimestampService", "(" + STR + STR + ")Lcom/kelvora/crypto/signature/timestamp/TimestampService;"),
        m("signature/timestamp/TimestampService", "getResponders", "()[" + RESPONDER),
        m("signature/timestamp/data/TimestampResponder", "connect", "(" + PKCHAIN + "[C)V"),
        m("signature/data/SignedData", "addTimestampedSignature",
                "(" + PKCHAIN + STR + RESPONDER + ")Lcom/kelvora/crypto/signature/data/TimestampedSignatureCertificateChain;"),
        m("signature/data/TimestampedSignatureCertificateChain", "verify", "()Z"),
        m("certificate/data/CertificateChain", "checkMainCertificateStatus", "()Lorg/bouncycastle/ocsp/CertificateStatus;"),
        m("signature/data/SignatureCertificateChain", "checkMainCertificateStatus", "()Lorg/bouncycastle/ocsp/CertificateStatus;"),
        m("certificate/enrollment/data/SelfSignedCertificateChain", "checkMainCertificateStatus",
                "()Lorg/bouncycastle/ocsp/CertificateStatus;"),
        m("../../../org/bouncycastle/ocsp/RevokedStatus", "getRevocationTime", "()Ljava/util/Date;"),
        m("../../../org/bouncycastle/ocsp/RevokedStatus", "getRevocationReason", "()I"),

        m("signature/server/SignatureServerImpl", "exportToHTML", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "exportToHTML", "(" + SD + "Ljava/io/OutputStream;Ljava/net/URL;)V"),
        m("signature/server/SignatureServerImpl", "exportToHTMLDoc", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "verifyToHTML", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "verifyToHTML", "(" + SD + "Ljava/io/OutputStream;Ljava/net/URL;)V"),
        m("signature/server/SignatureServerImpl", "verifyToXML", "(" + SD + "Ljava/io/OutputStream;)V"),
        m("signature/server/SignatureServerImpl", "validate", "(" + SD + ")" + VALIDATION),
        m("signature/server/SignatureServerImpl", "validate", "(" + STR + ")" + VALIDATION),
        m("signature/validation/DocumentValidation", "writeXML", "(Ljava/io/OutputStream;)V"),
        m("signature/validation/DocumentValidation", "getSummary", "()" + STR),
        m("signature/validation/DocumentValidation", "isTotalPassed", "()Z"),
        m("signature/server/SignatureServerImpl", "verifyReport", "(" + SD + ")Z"),
        m("signature/pdf/SignaturePDF", "SignedPDF", "(" + STR + STR + PKCHAIN + STR + ")V"),

        m("certificate/server/CertificateStoreServerImpl", "getEnrollmentService",
                "()Lcom/kelvora/crypto/certificate/enrollment/CertificateStoreEnrollmentService;"),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "createSelfSignedCertificateChain",
                "(" + STR + STR + STR + "Z)" + SELFSIGNED),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "createSelfSignedCertificateChain",
                "(" + STR + STR + STR + "I)" + SELFSIGNED),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "sendCertificationRequestToCA",
                "(" + SELFSIGNED + STR + STR + STR + STR + STR + STR + STR + STR + STR + ")V"),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "lookForCertificationResponseInCA",
                "(" + PKCHAIN + ")" + TEMPORAL),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "acceptTemporalPrivateKeyCertificateChain",
                "(" + TEMPORAL + STR + ")" + PKCHAIN),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "renewCertificateChain",
                "(" + PKCHAIN + "[C[C[" + STR + STR + ")" + SELFSIGNED),
        m("certificate/enrollment/CertificateStoreEnrollmentService", "renewCertificateChain",
                "(" + PKCHAIN + "[C[C[" + STR + "I)" + SELFSIGNED),
        m("certificate/enrollment/data/TemporalPrivateKeyCertificateChain", "getMainCertificate",
                "()Ljava/security/cert/X509Certificate;"),
        s("utils/CipherUtils", "decrypt", "(" + STR + STR + STR + ")Z"),
        s("CryptoService", "getCipherService", "()Lcom/kelvora/crypto/cipher/CipherService;"),
        m("cipher/server/CipherServerImpl", "encrypt",
                "(Ljava/io/InputStream;" + STR + "[" + CHAIN + "Ljava/io/OutputStream;)V"),
        m("cipher/server/CipherServerImpl", "decrypt",
                "(Ljava/io/InputStream;" + PKCHAIN + "[CLjava/io/OutputStream;)" + STR),

        s("CryptoService", "getWebSignatureService", "()Lcom/kelvora/crypto/web/signature/WebSignatureService;"),
        s("CryptoService", "getWebIdentificationService",
                "()Lcom/kelvora/crypto/web/identification/WebIdentificationService;"),
        m("web/signature/WebSignatureService", "start", "()V"),
        m("web/signature/WebSignatureService", "start", "(I)V"),
        m("web/signature/WebSignatureService", "finish", "()V"),
        m("web/signature/WebSignatureService", "getPendentPetition", "()Lcom/kelvora/crypto/web/signature/data/Document;"),
        m("web/identification/WebIdentificationService", "start", "()V"),
        m("web/identification/WebIdentificationService", "start", "(I)V"),
        m("web/identification/WebIdentificationService", "finish", "()V"),
        m("web/identification/WebIdentificationService", "getPendentPetition",
                "()Lcom/kelvora/crypto/web/identification/data/Petition;"),
        m("web/identification/WebIdentificationService", "processPetition",
                "(Lcom/kelvora/crypto/web/identification/data/Petition;" + STR + ")V"),
        m("web/authentication/WebAuthenticationService", "finish", "()V"),
        m("web/signature/data/Document", "getSendTo", "()" + STR),
        m("web/signature/data/Document", "getDocumentName", "()" + STR),
        m("web/signature/data/Document", "getSendFormat", "()" + STR),
        m("web/signature/data/Document", "getCookie", "()" + STR),
        m("web/signature/data/Document", "isSendToMail", "()Z"),
        m("web/signature/data/Document", "isSendToHttp", "()Z"),
        m("web/signature/data/Document", "getElement", "()[B"),

        s("CryptoService", "getTransportSignatureService",
                "(Lcom/kelvora/crypto/signature/SignatureService;)Lcom/kelvora/crypto/transport/TransportSignatureService;"),
        m("transport/TransportSignatureService", "connect", "(Lcom/kelvora/crypto/transport/data/Configuration;)V"),
        m("transport/TransportSignatureService", "disconnect", "()V"),
        m("transport/TransportSignatureService", "send", "(" + SD + STR + ")Z"),
        m("transport/TransportSignatureService", "receive", "()" + SD),
        m("transport/data/HttpConfiguration", "setUrl", "(" + STR + ")V"),
        m("transport/data/HttpConfiguration", "setCookie", "(" + STR + ")V"),
        m("transport/data/HttpConfiguration", "setSendFormat", "(" + STR + ")V"),
        m("transport/data/HttpConfiguration", "getUrl", "()" + STR),
        m("transport/data/HttpConfiguration", "getResponse", "()" + STR),
        m("transport/data/MailSignatureConfiguration", "setSendhost", "(" + STR + ")V"),
        m("transport/data/MailSignatureConfiguration", "setUser", "(" + STR + ")V"),
        m("transport/data/MailSignatureConfiguration", "setPasword", "(" + STR + ")V"),
        m("transport/data/MailSignatureConfiguration", "setSendInAttach", "(Z)V"),
    };

    /** Subclass relations the bridge's IsInstanceOf tests and proxy classes rely on. */
    private static final String[][] SUPERCLASSES = {
        {"certificate/data/PrivateKeyCertificateChain", "certificate/data/CertificateChain"},
        {"certificate/enrollment/data/SelfSignedCertificateChain", "certificate/data/PrivateKeyCertificateChain"},
        {"certificate/enrollment/data/TemporalPrivateKeyCertificateChain", "certificate/data/PrivateKeyCertificateChain"},
        {"signature/data/SignatureCertificateChain", "certificate/data/CertificateChain"},
        {"certificate/server/CertificateServerImpl", "certificate/CertificateService"},
        {"certificate/server/CertificateStoreServerImpl", "certificate/CertificateStoreService"},
        {"signature/server/SignatureServerImpl", "signature/SignatureService"},
        {"signature/data/TimestampedSignatureCertificateChain", "signature/data/SignatureCertificateChain"},
        {"certificate/status/GoodStatus", "../../../org/bouncycastle/ocsp/CertificateStatus"},
        {"../../../org/bouncycastle/ocsp/RevokedStatus", "../../../org/bouncycastle/ocsp/CertificateStatus"},
        {"../../../org/bouncycastle/ocsp/UnknownStatus", "../../../org/bouncycastle/ocsp/CertificateStatus"},
        {"exception/BadFormatException", "../../../java/lang/Exception"},
        {"exception/RemoteSevereException", "../../../java/lang/Exception"},
        {"exception/AuthorizationException", "../../../java/lang/Exception"},
        {"exception/CommunicationException", "../../../java/io/IOException"},
        {"cipher/exception/RecipientNotFoundException", "../../../java/lang/Exception"},
        {"cipher/server/CipherServerImpl", "cipher/CipherService"},
        {"transport/data/HttpConfiguration", "transport/data/Configuration"},
        {"transport/data/MailSignatureConfiguration", "transport/data/Configuration"},
    };

    static String descriptor(Class<?> c) {
        if (c.isArray()) return c.getName().replace('.', '/');
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == char.class) return "C";
        if (c == byte.class) return "B";
        if (c == short.class) return "S";
        if (c == float.class) return "F";
        if (c == double.class) return "D";
        return "L" + c.getName().replace('.', '/') + ";";
    }

    static String descriptor(Method m) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) b.append(descriptor(p));
        return b.append(')').append(descriptor(m.getReturnType())).toString();
    }

    private static Class<?> load(String slashName) throws ClassNotFoundException {
        String name = slashName.startsWith("../../../") ? slashName.substring(9) : P + slashName;
        return Class.forName(name.replace('/', '.'));
    }

    @Test
    public void everyMethodExistsWithItsDescriptor() throws Exception {
        List<String> failures = new ArrayList<>();
        for (Case c : CASES) {
            Class<?> owner;
            try {
                owner = load(c.owner);
            } catch (ClassNotFoundException e) {
                failures.add("missing class " + c.owner);
                continue;
            }
            boolean found = false;
            for (Method method : owner.getMethods()) {
                if (method.getName().equals(c.name) && descriptor(method).equals(c.descriptor)) {
                    found = Modifier.isStatic(method.getModifiers()) == c.isStatic;
                    if (!found) failures.add(c.owner + "." + c.name + c.descriptor + " has the wrong static-ness");
                    found = true;
                }
            }
            if (!found) failures.add("missing " + c.owner + "." + c.name + c.descriptor);
        }
        if (!failures.isEmpty()) fail(String.join("\n", failures));
    }

    @Test
    public void classesDeriveAsTheBridgeExpects() throws Exception {
        for (String[] pair : SUPERCLASSES) {
            assertTrue(pair[0] + " must be a " + pair[1], load(pair[1]).isAssignableFrom(load(pair[0])));
        }
    }
}
