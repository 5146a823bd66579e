#!/usr/bin/env bash
# jre/import hands the document, whole, to the desktop's opener.
# usage: document-viewer-test.sh IMPORT-PROGRAM
set -uo pipefail
viewer=$1
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/opened"\n' "$work" > "$work/opener"
chmod +x "$work/opener"
mkdir -p "$work/a folder" && echo doc > "$work/a folder/carta de pago.txt"
export CORVANE_DOCUMENT_OPENER="$work/opener"
failures=0
for form in plain quoted split; do
  rm -f "$work/opened"
  case $form in
    plain) "$viewer" "$work/a folder/carta de pago.txt" ;;
    quoted) "$viewer" "\"\"\"$work/a folder/carta de pago.txt\"\"\"" ;;
    split) "$viewer" "$work/a" "folder/carta" "de" "pago.txt" ;;
  esac
  status=$?
  for _ in $(seq 50); do [[ -s $work/opened ]] && break; sleep 0.1; done
  if [[ $status -ne 0 || "$(cat "$work/opened" 2>/dev/null)" != "$work/a folder/carta de pago.txt" ]]; then
    echo "FAIL: $form (status $status, opened: $(cat "$work/opened" 2>/dev/null))"; failures=$((failures + 1))
  fi
done
"$viewer" "$work/no such file" 2>/dev/null && { echo "FAIL: a missing document is not refused"; failures=$((failures + 1)); }
echo "$failures failure(s)"
exit $((failures != 0))
