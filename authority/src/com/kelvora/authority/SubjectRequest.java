package com.kelvora.authority;

import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * What a certificate is issued for, from name/value pairs (command-line options or query
 * parameters alike):
 *   cn, givenName, surname, serialNumber, o      subject fields
 *   subject.OID=value                            any other subject attribute (e.g. 1.3.6.1.4.1.18838.1.1)
 *   ext.OID=value                                a non-critical extension: UTF8String value, NULL when empty
 *   days=N | notBefore=ISO-8601 | notAfter=ISO   validity (default 365 days from now)
 *   key=rsa|ec                                   key type (default rsa, 2048 bits)
 *   selfSigned=true                              a provisional self-signed certificate instead
 */
public final class SubjectRequest {
    public String commonName;
    public String givenName;
    public String surname;
    public String serialNumber;
    public String organisation;
    public final Map<String, String> subjectAttributes = new LinkedHashMap<>();
    public final Map<String, String> extensions = new LinkedHashMap<>();
    public Instant notBefore;
    public Instant notAfter;
    public String keyType = "rsa";
    public boolean selfSigned;

    public static SubjectRequest from(Map<String, String> values) {
        SubjectRequest r = new SubjectRequest();
        Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
        long days = 365;
        for (Map.Entry<String, String> e : values.entrySet()) {
            String k = e.getKey();
            String v = e.getValue();
            switch (k) {
                case "cn": r.commonName = v; break;
                case "givenName": r.givenName = v; break;
                case "surname": r.surname = v; break;
                case "serialNumber": r.serialNumber = v; break;
                case "o": r.organisation = v; break;
                case "days": days = Long.parseLong(v); break;
                case "notBefore": r.notBefore = Instant.parse(v); break;
                case "notAfter": r.notAfter = Instant.parse(v); break;
                case "key": r.keyType = v; break;
                case "selfSigned": r.selfSigned = Boolean.parseBoolean(v); break;
                case "password": case "home": case "out": case "data": break;
                default:
                    if (k.startsWith("subject.")) r.subjectAttributes.put(k.substring(8), v);
                    else if (k.startsWith("ext.")) r.extensions.put(k.substring(4), v);
                    else throw new IllegalArgumentException("unknown field: " + k);
            }
        }
        if (r.commonName == null || r.commonName.isEmpty()) throw new IllegalArgumentException("cn is required");
        if (r.notBefore == null) r.notBefore = now.minus(5, ChronoUnit.MINUTES);
        if (r.notAfter == null) r.notAfter = now.plus(days, ChronoUnit.DAYS);
        if (!r.notAfter.isAfter(r.notBefore)) throw new IllegalArgumentException("notAfter must follow notBefore");
        return r;
    }
}
