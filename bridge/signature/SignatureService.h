#pragma once
// The engine's signature service of one calling application: reads signed
// files, prepares new signed documents, writes documents, signatures,
// content and HTML reports, and signs PDF files. Paths are UTF-16 texts;
// passwords and envelope format names are UTF-8.
//
// Every operation that writes a file writes it next to the target and puts
// it in place only when the engine succeeded, so a failed write leaves the
// target as it was; a missing output folder gives 3 before the engine runs.

#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"
#include "bridge/signature/DocumentValidation.h"
#include "bridge/signature/SignedData.h"

#include <cstddef>
#include <string_view>

namespace bridge::Signature {

class SignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Reading and creating documents: 0 and a new SignedData;
    // FileNotFoundException 3, IOException 4, CMSException 7.
    // A path ending in .htm or .html (any case) is read as "HTML - S/MIME".
    int readSignedData(std::u16string_view path, Data::SignedData** data);
    int readSignedData(std::u16string_view path, std::string_view envelopeFormatName,
                       Data::SignedData** data);
    // A detached signature and the content it signs.
    int readSignedData(std::u16string_view signaturePath, std::u16string_view contentPath,
                       Data::SignedData** data);
    int initSignedData(std::u16string_view path, Data::SignedData** data);
    // A new document over a copy of count bytes, named fileName.
    int initSignedData(const void* bytes, std::size_t count, std::u16string_view fileName,
                       Data::SignedData** data);

    // Writing: 0; a failure to create the file 3; any engine exception 4.
    int saveSignatures(const Data::SignedData* data, std::u16string_view path);
    int saveSignedData(const Data::SignedData* data, std::u16string_view path);
    int saveSignedContent(const Data::SignedData* data, std::u16string_view path);
    // Reports: 0; a failure to create the file 3; IOException 4, others 6.
    // The forms with a base folder take the report template found there.
    int exportToHTML(const Data::SignedData* data, std::u16string_view path);
    int exportToHTML(const Data::SignedData* data, std::u16string_view path,
                     std::u16string_view baseFolder);
    int exportToHTMLDoc(const Data::SignedData* data, std::u16string_view path);
    int verifyToHTML(const Data::SignedData* data, std::u16string_view path);
    int verifyToHTML(const Data::SignedData* data, std::u16string_view path,
                     std::u16string_view baseFolder);

    // The validation report (ETSI TS 119 102-2 structure, XML) of every
    // signature, status asked by OCSP; codes as the reports.
    int verifyToXML(const Data::SignedData* data, std::u16string_view path);
    // Validates every signature (indications and reasons, status asked by
    // OCSP): 0 and a new DocumentValidation; IOException 4, others 6.
    int validate(const Data::SignedData* data, Validation::DocumentValidation** validation);
    // The same for the signed file at path, read as the one-path
    // readSignedData reads it; a file that is not signed data gives a
    // validation (FORMAT_FAILURE), not 7. FileNotFoundException 3,
    // IOException 4, others 6.
    int validate(std::u16string_view path, Validation::DocumentValidation** validation);

    // 0 and true exactly when the visible part of an interpretable HTML
    // signature still matches its signed content; IOException 4.
    int verifyReport(const Data::SignedData* data, bool* matches);
    // Signs a PDF file into outputPath; any engine exception 6.
    int SignedPDF(std::u16string_view inputPath, std::u16string_view outputPath,
                  const Certificate::Chain::PrivateKeyCertificateChain* chain,
                  std::string_view password);
};

} // namespace bridge::Signature
