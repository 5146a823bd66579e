#!/usr/bin/env bash
# devprep's part of the tour runs to its end and writes its three pictures:
# the window before, during and after an install.
# Arguments: the tour program, a scratch folder.
set -euo pipefail
tour=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch/out" "$scratch/runtime"
chmod 700 "$scratch/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime \
  "$tour" "$scratch/out" > "$scratch/printed" 2> "$scratch/errors"
expected=(d1-devprep-before d2-devprep-during d3-devprep-after)
for name in "${expected[@]}"; do
  picture=$scratch/out/$name.png
  grep -qx "$picture" "$scratch/printed" || { echo "not printed: $picture"; cat "$scratch/printed" "$scratch/errors"; exit 1; }
  [[ $(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] \
    || { echo "not a PNG: $picture"; exit 1; }
  (( $(stat -c %s "$picture") > 2000 )) || { echo "a blank picture: $picture"; exit 1; }
done
(( $(ls "$scratch/out" | wc -l) == ${#expected[@]} )) || { ls "$scratch/out"; exit 1; }
rm -rf "$scratch"
echo "devprep tour: ${#expected[@]} pictures"
