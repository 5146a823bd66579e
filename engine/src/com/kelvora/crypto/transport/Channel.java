package com.kelvora.crypto.transport;

import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.IOException;
import org.bouncycastle.cms.CMSException;

/** One open connection of a transport service: HTTP or mail. */
interface Channel {
    boolean send(SignedData data, String destination) throws IOException;

    SignedData receive() throws IOException, CMSException, RemoteSevereException;

    void close();
}
