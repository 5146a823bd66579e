package com.kelvora.crypto.web.server;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Predicate;

/**
 * Requests that wait, oldest first, until the application fetches them (from its own
 * thread, while the server's threads add more). Bounded, so pages cannot pile up documents
 * in memory while nobody fetches them.
 */
public final class PendingQueue<T> {
    private final ArrayDeque<T> items = new ArrayDeque<>();
    private int capacity = 1;

    public synchronized void setCapacity(int capacity) {
        this.capacity = Math.max(1, capacity);
    }

    /** False when the queue is full. */
    public synchronized boolean offer(T item) {
        if (items.size() >= capacity) return false;
        items.addLast(item);
        return true;
    }

    /** Takes the oldest item that is still wanted; the others are dropped on the way. */
    public synchronized T take(Predicate<T> wanted) {
        T item;
        while ((item = items.pollFirst()) != null) {
            if (wanted.test(item)) return item;
        }
        return null;
    }

    public synchronized boolean remove(T item) {
        return items.remove(item);
    }

    /** Empties the queue and hands back what it held. */
    public synchronized List<T> drain() {
        List<T> out = new ArrayList<>(items);
        items.clear();
        return out;
    }
}
