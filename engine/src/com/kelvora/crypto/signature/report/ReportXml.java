package com.kelvora.crypto.signature.report;

import java.util.List;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Document;
import org.w3c.dom.Element;

/**
 * The XML description of a report that templates transform:
 *
 * <report kind="signatures|verification" verdict="valid|invalid|none" document="NAME" format="FORMAT">
 *   <signature number="1" signer="" issuer="" serial="" signingTime="" timestampTime="" when=""
 *              signatureValid="true|false" valid="true|false" status="good|revoked|unknown|unavailable|unchecked"
 *              statusDetail="" indication="TOTAL-PASSED|TOTAL-FAILED|INDETERMINATE" subIndication="NAME|"
 *              reason="" reasonEn="" reasonEs=""/>
 * </report>
 *
 * reason is in the report's language (setting report.language), reasonEn and reasonEs in
 * both; the indication and reasons are empty in signature lists. Times are ISO-8601 in UTC; verdict "none" for a document without signatures, and in
 * signature lists (kind "signatures"), which check nothing.
 */
final class ReportXml {
    private ReportXml() {}

    static Document build(String kind, String verdict, String document, String format, List<SignatureFacts> facts,
            String language) throws Exception {
        DocumentBuilderFactory f = DocumentBuilderFactory.newInstance();
        Document d = f.newDocumentBuilder().newDocument();
        Element root = d.createElement("report");
        root.setAttribute("kind", kind);
        root.setAttribute("verdict", verdict);
        root.setAttribute("document", document == null ? "" : document);
        root.setAttribute("format", format == null ? "" : format);
        d.appendChild(root);
        int n = 1;
        for (SignatureFacts s : facts) {
            Element e = d.createElement("signature");
            e.setAttribute("number", String.valueOf(n++));
            e.setAttribute("signer", s.signer);
            e.setAttribute("issuer", s.issuer);
            e.setAttribute("serial", s.serial);
            e.setAttribute("signingTime", s.signingTime);
            e.setAttribute("timestampTime", s.timestampTime);
            e.setAttribute("when", s.when());
            e.setAttribute("signatureValid", String.valueOf(s.signatureValid));
            e.setAttribute("valid", String.valueOf(s.valid));
            e.setAttribute("status", s.status);
            e.setAttribute("statusDetail", s.statusDetail);
            e.setAttribute("indication", s.indication);
            e.setAttribute("subIndication", s.subIndication);
            e.setAttribute("reason", s.reason(language));
            e.setAttribute("reasonEn", s.reason("en"));
            e.setAttribute("reasonEs", s.reason("es"));
            root.appendChild(e);
        }
        return d;
    }
}
