package com.kelvora.crypto.signature.cms;

import java.io.IOException;
import java.io.OutputStream;
import java.util.List;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;

/** Opens where encapsulated content goes, once the digest algorithms are known. */
public interface ContentSinkFactory {
    OutputStream open(List<AlgorithmIdentifier> digestAlgorithms) throws IOException;
}
