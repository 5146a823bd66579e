#!/usr/bin/env bash
# The scripted tour (what scripts/corvane plays without a display) runs to its
# end in a home of its own and writes a picture of every window it shows:
# the splash, the main window, the action dialog, the about box, a message,
# the signing wizard's document, preview, invoice and certificate pages (no
# password here: the wizard is cancelled there), the configuration dialog's
# four pages, the mail dialog and its account editor, the certificate list,
# the details of the chain the local authority put in the store, and three
# pages of the export wizard.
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
printf 'firmado\n' > "$scratch/contrato.slc"
printf '%%PDF-1.4\n' > "$scratch/factura.pdf"
HOME=$scratch QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime \
  "$tour" "$scratch/home" "$scratch/out" "$scratch/contrato.slc" "$scratch/factura.pdf" \
  > "$scratch/printed" 2> "$scratch/errors"
expected=(01-splash 02-main-window 03-actions 04-message 05-about 06-sign-document
  07-sign-preview 08-sign-invoice 09-sign-certificate
  10-configuration-mail 11-configuration-proxy 12-configuration-pdf 13-configuration-language
  14-mail 15-mail-account 16-certificates 17-certificate-details 18-export-welcome
  19-export-key 20-export-password 21-web-document 22-publish)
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
