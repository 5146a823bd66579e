#!/usr/bin/env bash
# The scripted tour (what scripts/corvane plays without a display) runs to its
# end in a home of its own and writes a picture of every window it shows:
# the splash, the request wizard's pages at start-up (a request file of the
# registration office waits in jre/data), the main window, the action
# dialog, the about box, a message,
# the signing wizard's document, preview, invoice and certificate pages (no
# password here: the wizard is cancelled there), the configuration dialog's
# four pages, the mail dialog and its account editor, the certificate list,
# the details of the chain the local authority put in the store, three
# pages of the export wizard, three of the renewal request wizard ("Nuevo")
# and three of the renewal contract wizard.
# Arguments: the tour program, the staged home, a scratch folder, the
# authority's command.
set -euo pipefail
tour=$1 staged=$2 scratch=$3 authority=$4
rm -rf "$scratch" && mkdir -p "$scratch/home/jre" "$scratch/out" "$scratch/runtime"
chmod 700 "$scratch/runtime"
ln -s "$staged/jre/lib" "$scratch/home/jre/lib"
# The tools folder entry by entry, with a ConfigTest.ini of its own that
# turns the daily update check off (no maker's server here).
mkdir -p "$scratch/home/jre/bincv"
for entry in "$staged/jre/bincv/"*; do
  [[ $(basename "$entry") == ConfigTest.ini ]] || ln -s "$entry" "$scratch/home/jre/bincv/"
done
printf '[Inicio]\nUpdate=0\n' > "$scratch/home/jre/bincv/ConfigTest.ini"
"$authority" install --data "$scratch/authority" --home "$scratch/home" --password tour-clave-1 \
  --cn "Tour Signer" > /dev/null
"$authority" install --data "$scratch/authority" --home "$scratch/home" --password tour-clave-2 \
  --cn "Tour Cualificado" --givenName Tour --surname Cualificado \
  --ext.1.3.6.1.4.1.18332.40 "" --ext.1.3.6.1.4.1.18332.19 tour-2 \
  --ext.1.3.6.1.4.1.18332.10.4 B12345678 > /dev/null
"$authority" trust --data "$scratch/authority" --home "$scratch/home" > /dev/null
mkdir -p "$scratch/home/jre/data"
"$authority" request-file --data "$scratch/authority" --out "$scratch/home/jre/data/tour.sig" \
  --user tour.user --password Cuenta-Tour-1 --cn "Tour Solicitante" --qualified 1 \
  --home "$scratch/home" > /dev/null
printf 'firmado\n' > "$scratch/contrato.slc"
printf '%%PDF-1.4\n' > "$scratch/factura.pdf"
HOME=$scratch QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime \
  "$tour" "$scratch/home" "$scratch/out" "$scratch/contrato.slc" "$scratch/factura.pdf" \
  > "$scratch/printed" 2> "$scratch/errors"
expected=(01-splash 02-request-account 03-request-data 04-request-password
  05-request-questions 06-main-window 07-actions 08-message 09-about 10-sign-document
  11-sign-preview 12-sign-invoice 13-sign-certificate
  14-configuration-mail 15-configuration-proxy 16-configuration-pdf 17-configuration-language
  18-mail 19-mail-account 20-certificates 21-certificate-details 22-export-welcome
  23-export-key 24-export-password 25-renewal-request-certificate 26-renewal-request-kind
  27-renewal-request-document 28-renewal-contract-welcome 29-renewal-contract-payment
  30-renewal-contract-document 31-web-document 32-publish)
for name in "${expected[@]}"; do
  picture=$scratch/out/$name.png
  grep -qx "$picture" "$scratch/printed" || { echo "not printed: $picture"; cat "$scratch/printed"; exit 1; }
  [[ $(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] \
    || { echo "not a PNG: $picture"; exit 1; }
  (( $(stat -c %s "$picture") > 2000 )) || { echo "a blank picture: $picture"; exit 1; }
done
(( $(ls "$scratch/out" | wc -l) == ${#expected[@]} )) || { ls "$scratch/out"; exit 1; }
rm -rf "$scratch"
echo "tour: ${#expected[@]} pictures"
