#!/usr/bin/env bash
# Makes what the host-program tests need, once per build folder, in $2:
#   ca/, other-ca/        two local authorities; only the first is trusted
#   template/jre/         a home: jre/lib shared with the staged home, a store
#                         (0: "Ana & Co", 1: "Rep Test" with a represented NIF),
#                         the trust anchors and the built-in key
#   signer.p12 stranger.p12   PKCS#12 files of a trusted and an untrusted signer
#   root.pem              the trusted root, for openssl
#   doc.txt mixed.slc mixed-reversed.slc   a document, and two documents signed by
#                         both signers (openssl, in both orders)
# usage: prepare-pki.sh AUTHORITY-COMMAND OUTPUT-FOLDER STAGED-HOME
set -euo pipefail
authority=$1 out=$2 staged=$3
[[ -f $out/complete ]] && exit 0
work=$out.making
rm -rf "$work" && mkdir -p "$work/template/jre"
ln -s "$staged/jre/lib" "$work/template/jre/lib"
home=$work/template

"$authority" install --data "$work/ca" --home "$home" --password ana-secret \
  --cn "Ana & Co" --givenName Ana --surname "Test <Uno>" --serialNumber 12345678Z \
  --ext.1.3.6.1.4.1.18332.40 "" >/dev/null
"$authority" install --data "$work/ca" --home "$home" --password rep-secret \
  --cn "Rep Test" --serialNumber 87654321X --subject.1.3.6.1.4.1.18838.1.1 B12345678 >/dev/null
"$authority" trust --data "$work/ca" --home "$home" >/dev/null
"$authority" builtin-key --data "$work/ca" --home "$home" >/dev/null
"$authority" issue --data "$work/ca" --out "$work/signer.p12" --password pfx-secret \
  --cn "Pfx Signer" >/dev/null
"$authority" issue --data "$work/other-ca" --out "$work/stranger.p12" --password pfx-secret \
  --cn "Stranger" >/dev/null
"$authority" root --data "$work/ca" > "$work/root.pem"

printf 'A document to sign.\nSecond line.\n' > "$work/doc.txt"
for who in signer stranger; do
  openssl pkcs12 -in "$work/$who.p12" -passin pass:pfx-secret -nodes -out "$work/$who.pem" 2>/dev/null
  # The issuing CA travels in the signed files, as the engine's own do.
  openssl pkcs12 -in "$work/$who.p12" -passin pass:pfx-secret -cacerts -nokeys \
    -out "$work/$who-ca.pem" 2>/dev/null
done
openssl cms -sign -binary -nodetach -outform DER -in "$work/doc.txt" -signer "$work/signer.pem" \
  -certfile "$work/signer-ca.pem" -out "$work/one.slc"
openssl cms -resign -binary -nodetach -inform DER -outform DER -in "$work/one.slc" \
  -signer "$work/stranger.pem" -certfile "$work/stranger-ca.pem" -out "$work/mixed.slc"
openssl cms -sign -binary -nodetach -outform DER -in "$work/doc.txt" -signer "$work/stranger.pem" \
  -certfile "$work/stranger-ca.pem" -out "$work/other.slc"
openssl cms -resign -binary -nodetach -inform DER -outform DER -in "$work/other.slc" \
  -signer "$work/signer.pem" -certfile "$work/signer-ca.pem" -out "$work/mixed-reversed.slc"
openssl cms -sign -binary -outform DER -in "$work/doc.txt" -signer "$work/signer.pem" \
  -certfile "$work/signer-ca.pem" -out "$work/detached.p7s"
touch "$work/complete"
rm -rf "$out" && mv "$work" "$out"
