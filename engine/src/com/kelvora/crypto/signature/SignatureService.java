package com.kelvora.crypto.signature;

import com.kelvora.crypto.signature.data.SignedData;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import org.bouncycastle.cms.CMSException;

/** Reading, creating and writing signed documents for one calling application. */
public interface SignatureService {
    SignedData readSignedData(String path) throws FileNotFoundException, IOException, CMSException;

    SignedData readSignedData(String path, String envelopeFormatName) throws FileNotFoundException, IOException, CMSException;

    SignedData readSignedData(InputStream content, String contentFileName, InputStream signature)
            throws IOException, CMSException;

    SignedData initSignedData(String path) throws FileNotFoundException, IOException;

    SignedData initSignedData(InputStream content, String contentFileName) throws IOException;

    void saveSignatures(SignedData data, OutputStream out) throws IOException;

    void saveSignedData(SignedData data, OutputStream out) throws IOException;

    void saveSignedContent(SignedData data, OutputStream out) throws IOException;

    void exportToHTML(SignedData data, OutputStream out) throws IOException;

    void exportToHTML(SignedData data, OutputStream out, java.net.URL base) throws IOException;

    void verifyToHTML(SignedData data, OutputStream out) throws IOException;

    void verifyToHTML(SignedData data, OutputStream out, java.net.URL base) throws IOException;

    void exportToHTMLDoc(SignedData data, OutputStream out) throws IOException;

    boolean verifyReport(SignedData data) throws IOException;
}
