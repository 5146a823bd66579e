package com.kelvora.crypto.transport.data;

/** Where and how a transport service sends: an HTTP address or a mail account. */
public interface Configuration {}
