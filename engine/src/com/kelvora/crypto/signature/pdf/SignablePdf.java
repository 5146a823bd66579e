package com.kelvora.crypto.signature.pdf;

import com.kelvora.crypto.exception.BadFormatException;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.apache.pdfbox.cos.COSArray;
import org.apache.pdfbox.cos.COSBase;
import org.apache.pdfbox.cos.COSDictionary;
import org.apache.pdfbox.cos.COSName;
import org.apache.pdfbox.io.RandomAccessBufferedFileInputStream;
import org.apache.pdfbox.io.ScratchFile;
import org.apache.pdfbox.pdfparser.PDFParser;
import org.apache.pdfbox.pdmodel.PDDocument;

/**
 * Opens a PDF that is to receive a signature, refusing what would make a signature
 * worthless or mislead: a file the strict parser cannot read (PDFBox would otherwise rebuild
 * a damaged file silently, and the signature would then cover a document the signer never
 * saw as such), an encrypted document, and a certified document whose author allowed no
 * further change (DocMDP P=1, ISO 32000-1 12.8.2.2). The file is read in place, not loaded.
 */
final class SignablePdf {
    private static final COSName DOC_MDP = COSName.getPDFName("DocMDP");

    private SignablePdf() {}

    static PDDocument open(Path file, ScratchFile scratch) throws IOException, BadFormatException {
        if (!Files.isRegularFile(file)) throw new FileNotFoundException("no such PDF file: " + file);
        RandomAccessBufferedFileInputStream source = new RandomAccessBufferedFileInputStream(file.toFile());
        PDDocument document = null;
        boolean handedOver = false;
        try {
            PDFParser parser = new PDFParser(source, "", null, null, scratch);
            parser.setLenient(false);
            try {
                parser.parse();
                document = parser.getPDDocument();
            } catch (org.apache.pdfbox.pdmodel.encryption.InvalidPasswordException e) {
                throw new BadFormatException("the PDF document is encrypted: " + file);
            } catch (IOException | RuntimeException e) {
                throw new BadFormatException("not a readable PDF document: " + file + " (" + e.getMessage() + ")", e);
            }
            if (document.isEncrypted()) throw new BadFormatException("the PDF document is encrypted: " + file);
            if (noChangesAllowed(document)) {
                throw new BadFormatException("the PDF document is certified against any change: " + file);
            }
            handedOver = true;
            return document;
        } finally {
            // Once handed over, the caller closes the document and the document its source.
            if (!handedOver) {
                if (document != null) document.close();
                else source.close();
            }
        }
    }

    private static boolean noChangesAllowed(PDDocument document) {
        COSDictionary perms = dictionary(document.getDocumentCatalog().getCOSObject().getDictionaryObject(COSName.PERMS));
        COSDictionary certification = perms == null ? null : dictionary(perms.getDictionaryObject(DOC_MDP));
        if (certification == null) return false;
        COSBase references = certification.getDictionaryObject(COSName.getPDFName("Reference"));
        if (!(references instanceof COSArray)) return false;
        for (COSBase r : (COSArray) references) {
            COSDictionary reference = dictionary(r);
            if (reference == null || !DOC_MDP.equals(reference.getCOSName(COSName.getPDFName("TransformMethod")))) continue;
            COSDictionary params = dictionary(reference.getDictionaryObject(COSName.getPDFName("TransformParams")));
            int p = params == null ? 2 : params.getInt(COSName.P, 2);
            return p == 1;
        }
        return false;
    }

    private static COSDictionary dictionary(COSBase value) {
        if (value instanceof org.apache.pdfbox.cos.COSObject) value = ((org.apache.pdfbox.cos.COSObject) value).getObject();
        return value instanceof COSDictionary ? (COSDictionary) value : null;
    }
}
