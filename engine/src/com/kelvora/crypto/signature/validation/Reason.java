package com.kelvora.crypto.signature.validation;

import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.Date;

/**
 * Why a signature got its verdict, in words for people, in English and Spanish. A reason
 * with a date ("revoked on ...") shows it in UTC.
 */
public enum Reason {
    VALID("the signature and its certificate hold", "la firma y su certificado son válidos"),
    VALID_REVOKED_AFTER_STAMP("time-stamped before the certificate was revoked on %s",
            "sellada antes de que el certificado se revocara el %s"),
    NOT_SIGNED_DATA("the file is not CMS signed data", "el archivo no es un documento firmado CMS"),
    NO_SIGNATURE("the file holds no signature", "el archivo no contiene ninguna firma"),
    UNREADABLE_SIGNATURE("the signature cannot be read", "la firma no se puede leer"),
    NO_SIGNER_CERTIFICATE("the signer's certificate is not in the file",
            "el certificado del firmante no está en el archivo"),
    NO_CONTENT("the signed content is not available", "el contenido firmado no está disponible"),
    CONTENT_CHANGED("content changed since signing", "el contenido ha cambiado desde la firma"),
    VALUE_WRONG("the signature value does not match the signer's key",
            "el valor de la firma no corresponde a la clave del firmante"),
    TIMESTAMP_INVALID("the time stamp does not verify", "el sello de tiempo no es válido"),
    UNTRUSTED("the certificate does not come from a trusted authority",
            "el certificado no procede de una autoridad de confianza"),
    EXPIRED_NO_POE("the certificate expired on %s and no time stamp proves the signature is older",
            "el certificado caducó el %s y ningún sello de tiempo prueba que la firma sea anterior"),
    EXPIRED_AT_STAMP("the certificate had expired on %s, before the time stamp",
            "el certificado había caducado el %s, antes del sello de tiempo"),
    NOT_YET_VALID("the certificate is valid only from %s", "el certificado solo es válido desde el %s"),
    CHAIN_INVALID("the certificate chain is not valid", "la cadena de certificados no es válida"),
    REVOKED_NO_POE("revoked on %s, and no time stamp proves the signature is older",
            "revocado el %s, sin sello de tiempo que pruebe que la firma es anterior"),
    REVOKED_BEFORE_STAMP("revoked on %s, before the time stamp", "revocado el %s, antes del sello de tiempo"),
    STATUS_UNKNOWN("the authority does not know the certificate", "la autoridad no conoce el certificado"),
    STATUS_UNTRUSTED("the certificate's status answer cannot be trusted",
            "la respuesta sobre el estado del certificado no es fiable"),
    STATUS_UNAVAILABLE("the certificate's status could not be asked; try later",
            "no se ha podido consultar el estado del certificado; inténtelo más tarde");

    private static final DateTimeFormatter ENGLISH =
            DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm 'UTC'").withZone(ZoneOffset.UTC);
    private static final DateTimeFormatter SPANISH =
            DateTimeFormatter.ofPattern("dd/MM/yyyy HH:mm 'UTC'").withZone(ZoneOffset.UTC);

    private final String english;
    private final String spanish;

    Reason(String english, String spanish) {
        this.english = english;
        this.spanish = spanish;
    }

    /** The text in "en" or "es" (anything else is English), the date put in. */
    public String text(String language, Date date) {
        boolean es = "es".equals(language);
        String pattern = es ? spanish : english;
        if (!pattern.contains("%s")) return pattern;
        return String.format(pattern, date == null ? "?" : time(language, date));
    }

    /** A time as the texts show it: "2026-12-13 10:02 UTC", in Spanish "13/12/2026 10:02 UTC". */
    public static String time(String language, Date date) {
        Instant at = Instant.ofEpochMilli(date.getTime());
        return ("es".equals(language) ? SPANISH : ENGLISH).format(at);
    }
}
