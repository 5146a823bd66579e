package com.kelvora.crypto.web.signature;

import com.kelvora.crypto.web.server.LocalRequestServer;
import com.kelvora.crypto.web.server.PendingQueue;
import com.kelvora.crypto.web.server.WebRequest;
import com.kelvora.crypto.web.server.WebSettings;
import com.kelvora.crypto.web.signature.data.Document;
import java.io.IOException;

/**
 * The local web signature server. A page POSTs a document to http://127.0.0.1:8887/sign
 * (see the engine's README for the protocol); the server answers at once that the document
 * waits (202) and keeps it until the application fetches it with getPendentPetition, signs it
 * and publishes the result where the page asked.
 */
public final class WebSignatureService {
    public static final int DEFAULT_PORT = 8887;
    public static final String PATH = "/sign";

    private final PendingQueue<Document> pending = new PendingQueue<>();
    private final LocalRequestServer server = new LocalRequestServer(PATH, this::accept, Long.MAX_VALUE);

    public void start() throws IOException {
        start(DEFAULT_PORT);
    }

    public synchronized void start(int port) throws IOException {
        WebSettings settings = WebSettings.load();
        pending.setCapacity(settings.maxPending());
        pending.drain();
        server.start(port, settings);
    }

    /** Closes the port; documents not fetched yet are dropped. */
    public synchronized void finish() {
        server.stop();
        pending.drain();
    }

    /** The oldest document waiting, or null; each document is handed out once. */
    public Document getPendentPetition() {
        return pending.take(d -> true);
    }

    public boolean isRunning() {
        return server.isRunning();
    }

    /** The port listened on, or -1. */
    public int getPort() {
        return server.port();
    }

    private void accept(WebRequest request) {
        Document document;
        try {
            document = SigningRequestReader.read(request);
        } catch (IllegalArgumentException e) {
            request.answer(400, e.getMessage() + "\n");
            return;
        }
        if (!pending.offer(document)) {
            request.answer(503, "too many documents waiting; try again later\n");
            return;
        }
        request.answer(202, "pending\n");
    }
}
