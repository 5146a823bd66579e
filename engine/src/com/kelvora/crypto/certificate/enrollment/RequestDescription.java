package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.exception.BadFormatException;
import java.io.ByteArrayInputStream;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;

/** The registration office's description of a request: reference, key flags, subject fields. */
public final class RequestDescription {
    public final String reference;
    /** Attribute name to value, as the root element carries them. */
    private final Map<String, String> attributes;

    private RequestDescription(String reference, Map<String, String> attributes) {
        this.reference = reference;
        this.attributes = attributes;
    }

    /** Old-format descriptions carry none of the key flags. */
    public boolean isOldFormat() {
        return !attributes.containsKey(EnrollmentProtocol.ATTR_QUALIFIED);
    }

    /** Whether the description asks for a key of this kind. */
    public boolean allows(int kind) {
        if (kind == EnrollmentProtocol.KIND_FIRST || kind == EnrollmentProtocol.KIND_SECOND) return isOldFormat();
        String flag = EnrollmentProtocol.flagOf(kind);
        return flag != null && !isOldFormat() && "1".equals(attributes.get(flag));
    }

    /** A subject field ("cn", "givenName", ...), or null when absent or empty. */
    public String subject(String name) {
        String v = attributes.get(name);
        return v == null || v.isEmpty() ? null : v;
    }

    /** Parses the XML text; no document type declarations, no external entities. */
    public static RequestDescription parse(byte[] xml) throws BadFormatException {
        Element root;
        try {
            DocumentBuilderFactory f = DocumentBuilderFactory.newInstance();
            f.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            f.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
            f.setXIncludeAware(false);
            f.setExpandEntityReferences(false);
            DocumentBuilder b = f.newDocumentBuilder();
            b.setErrorHandler(null);
            root = b.parse(new ByteArrayInputStream(xml)).getDocumentElement();
        } catch (Exception e) {
            throw new BadFormatException("the request description is not readable XML: " + e.getMessage(), e);
        }
        if (!EnrollmentProtocol.ROOT_ELEMENT.equals(root.getTagName())) {
            throw new BadFormatException("not a request description: <" + root.getTagName() + ">");
        }
        Map<String, String> attrs = new LinkedHashMap<>();
        for (int i = 0; i < root.getAttributes().getLength(); i++) {
            org.w3c.dom.Node a = root.getAttributes().item(i);
            attrs.put(a.getNodeName(), a.getNodeValue());
        }
        String reference = attrs.get(EnrollmentProtocol.ATTR_REFERENCE);
        if (reference == null || reference.isEmpty()) throw new BadFormatException("the request description has no reference");
        String cn = attrs.get("cn");
        if (cn == null || cn.isEmpty()) throw new BadFormatException("the request description names no holder (cn)");
        return new RequestDescription(reference, attrs);
    }
}
