package com.kelvora.crypto.web.identification;

import com.kelvora.crypto.web.identification.data.Petition;
import com.kelvora.crypto.web.server.LocalRequestServer;
import com.kelvora.crypto.web.server.PendingQueue;
import com.kelvora.crypto.web.server.WebRequest;
import com.kelvora.crypto.web.server.WebSettings;
import java.io.IOException;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The local web identification server. A page POSTs to http://127.0.0.1:8889/identify and
 * waits; the application fetches the petition with getPendentPetition, lets the user choose
 * a certificate, and answers with processPetition: only then does the page get its answer,
 * the certificate identifier or an empty text. A petition nobody answers within the
 * setting's time is answered 504 and forgotten, so a page never waits forever.
 */
public final class WebIdentificationService {
    public static final int DEFAULT_PORT = 8889;
    public static final String PATH = "/identify";
    /** An identification needs no body; a page that sends one anyway keeps it small. */
    static final long MAX_BODY = 1024;

    private final PendingQueue<Petition> pending = new PendingQueue<>();
    /** Every petition whose page waits, fetched by the application or not. */
    private final Set<Petition> waiting = ConcurrentHashMap.newKeySet();
    private final LocalRequestServer server = new LocalRequestServer(PATH, this::accept, MAX_BODY);
    private final ScheduledExecutorService timer = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "web-identification-timeout");
        t.setDaemon(true);
        return t;
    });

    public void start() throws IOException {
        start(DEFAULT_PORT);
    }

    public synchronized void start(int port) throws IOException {
        WebSettings settings = WebSettings.load();
        pending.setCapacity(settings.maxPending());
        server.start(port, settings);
    }

    /** Closes the port; pages still waiting, fetched or not, are told the service stopped (503). */
    public synchronized void finish() {
        // Answer before closing: closing drops the connections the pages wait on.
        abandonWaiting();
        server.stop();
        pending.drain();
        abandonWaiting();
    }

    private void abandonWaiting() {
        for (Petition p : waiting) {
            waiting.remove(p);
            p.abandon(503, "identification stopped\n");
        }
    }

    /** The oldest petition whose page still waits, or null; each is handed out once. */
    public Petition getPendentPetition() {
        return pending.take(Petition::isWaiting);
    }

    /** Answers the page with the identifier (null or empty: the user declined). */
    public void processPetition(Petition petition, String identifier) {
        if (petition == null) throw new IllegalArgumentException("no petition");
        waiting.remove(petition);
        if (!petition.answer(identifier)) throw new IllegalStateException("the page no longer waits for this answer");
    }

    public boolean isRunning() {
        return server.isRunning();
    }

    /** The port listened on, or -1. */
    public int getPort() {
        return server.port();
    }

    private void accept(WebRequest request) {
        Petition petition = new Petition(request);
        waiting.add(petition);
        if (!pending.offer(petition)) {
            waiting.remove(petition);
            request.answer(503, "too many identifications waiting; try again later\n");
            return;
        }
        long timeout = server.settings().identificationTimeoutMillis();
        timer.schedule(() -> {
            pending.remove(petition);
            waiting.remove(petition);
            petition.abandon(504, "");
        }, timeout, TimeUnit.MILLISECONDS);
    }
}
