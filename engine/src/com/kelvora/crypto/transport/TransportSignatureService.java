package com.kelvora.crypto.transport;

import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.transport.data.Configuration;
import com.kelvora.crypto.transport.data.HttpConfiguration;
import com.kelvora.crypto.transport.data.MailSignatureConfiguration;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import org.bouncycastle.cms.CMSException;

/**
 * Sends signed documents to a web address or by mail, and fetches signed documents from a
 * web address. connect opens a channel for a configuration (a mail connection logs in to
 * the server at once; an HTTP connection checks the address and connects per request),
 * replacing any channel still open; disconnect closes it. The engine's settings (trust
 * store, timeouts, temporary folder) are read at each connect.
 */
public class TransportSignatureService {
    private final SignatureService signatures;
    private Channel channel;

    public TransportSignatureService(SignatureService signatures) {
        this.signatures = signatures;
    }

    public synchronized void connect(Configuration configuration) throws IOException {
        disconnect();
        if (signatures == null) throw new IOException("no signature service");
        EngineSettings settings = EngineSettings.load();
        if (configuration instanceof HttpConfiguration) {
            channel = new HttpChannel((HttpConfiguration) configuration, signatures, settings);
        } else if (configuration instanceof MailSignatureConfiguration) {
            channel = new MailChannel((MailSignatureConfiguration) configuration, signatures, settings);
        } else {
            throw new IOException("no transport for " + configuration);
        }
    }

    public synchronized void disconnect() {
        if (channel != null) channel.close();
        channel = null;
    }

    /** True when the destination accepted the document (HTTP 2xx; mail taken by the server). */
    public synchronized boolean send(SignedData data, String destination) throws IOException {
        return open().send(data, destination);
    }

    /** The signed document at the connected HTTP address. */
    public synchronized SignedData receive() throws IOException, CMSException, RemoteSevereException {
        return open().receive();
    }

    private Channel open() throws IOException {
        if (channel == null) throw new IOException("not connected");
        return channel;
    }
}
