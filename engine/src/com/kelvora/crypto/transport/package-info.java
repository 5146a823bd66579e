/**
 * Transport of signed documents.
 *
 * <p>HTTP: {@code send} POSTs the signed file (DER CMS SignedData with its content, named
 * after the content with ".slc") to the destination, else to the configured address. The
 * send format chooses the body: "raw" (default) the file itself as
 * {@code application/pkcs7-mime; smime-type=signed-data; name="x.slc"}; "base64" its Base64
 * text as {@code text/plain}; "multipart" a form upload ({@code multipart/form-data}) with
 * the parts "name" and "file". A configured cookie goes in the Cookie header. The answer
 * text (any status) is kept for {@code HttpConfiguration.getResponse}; only 2xx counts as
 * sent. {@code receive} GETs the configured address; only 200 counts, and the body must be
 * a signed file.
 *
 * <p>Mail: SMTP with STARTTLS whenever offered (port 465: TLS from the start) and a login
 * when a user is set; the signed file is attached to a short text, or is the message
 * itself (S/MIME signed-data) when sendInAttach is false. Destinations are mail addresses
 * separated by commas.
 *
 * <p>TLS trusts only the engine's trust store; time-outs are {@code network.timeout.ms}.
 */
package com.kelvora.crypto.transport;
