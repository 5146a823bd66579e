#!/usr/bin/env bash
# The sealkit command-line tool against the real engine: passwords from a
# file and from an inherited descriptor (never the command line), verdict
# lines and exit statuses, listing, help. The authority serves OCSP, so the
# verdicts rest on the certificates' real status.
# usage: tool-test.sh SEALKIT-TOOL PKI-FOLDER AUTHORITY-COMMAND
set -uo pipefail
tool=$1 pki=$2 authority=$3
work=$PWD/tool-work
rm -rf "$work" && mkdir -p "$work" && cp -a "$pki/template" "$work/home"
export SEALKIT_HOME=$work/home
# The authority stops when its standard input closes, with this script.
coproc AUTHORITY { "$authority" serve --data "$pki/ca"; }
while read -r key value <&"${AUTHORITY[0]}"; do
  [[ $key == ocsp ]] && { echo "ocsp.url=$value" >> "$work/home/jre/engine.properties"; break; }
done
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if ! "$@"; then echo "FAIL: $what"; failures=$((failures + 1)); fi
}

printf 'pfx-secret\n' > "$work/pw" && chmod 600 "$work/pw"
"$tool" sign --pfx "$pki/signer.p12" --password-file "$work/pw" "$pki/doc.txt" "$work/a.slc" >/dev/null
check "sign with a password file" test $? -eq 0
check "openssl verifies the tool's signature" \
  openssl cms -verify -binary -inform DER -in "$work/a.slc" -CAfile "$pki/root.pem" -out /dev/null

"$tool" sign --pfx "$pki/signer.p12" --password-fd 3 "$pki/doc.txt" "$work/b.slc" 3<<<"pfx-secret" >/dev/null
check "sign with a password on descriptor 3" test $? -eq 0

err=$("$tool" sign --pfx "$pki/signer.p12" --password-fd 3 "$pki/doc.txt" "$work/c.slc" 3<<<"wrong" 2>&1 >/dev/null)
status=$?
check "a wrong password fails" test $status -ne 0
check "the error is one line with the code's meaning" test "$(wc -l <<<"$err")" -eq 1
check "the error names the code ($err)" grep -q "^sealkit sign: .*: $status (" <<<"$err"
check "no output after a failure" test ! -e "$work/c.slc"

"$tool" sign --pfx "$pki/signer.p12" --password wrong "$pki/doc.txt" "$work/d.slc" 2>/dev/null
check "no password option on the command line" test $? -eq 64

out=$("$tool" verify "$work/a.slc")
check "a valid file verifies" test $? -eq 0
check "one verdict line for its signer ($out)" grep -q "^1 Pfx Signer: valid$" <<<"$out"
check "then the file's verdict" grep -q "a.slc: all signatures valid$" <<<"$out"
check "the bridge's trace lines stay silent in the tool ($out)" bash -c '! grep -q "^extension" <<<"$1"' _ "$out"

out=$("$tool" verify "$pki/mixed.slc")
status=$?
check "a file with an untrusted signer gives 7" test $status -eq 7
check "two verdict lines ($out)" test "$(grep -c '^[12] ' <<<"$out")" -eq 2
# The signers' order is their DER order in the SET OF, which follows the
# random keys of this run: either may come first.
check "the trusted signer's line" grep -q "^[12] Pfx Signer: valid$" <<<"$out"
check "the untrusted signer's line" \
  grep -q "^[12] Stranger: INDETERMINATE — the certificate does not come from a trusted authority (NO_CERTIFICATE_CHAIN_FOUND)$" <<<"$out"
check "no line of the library's own" test "$(grep -c '^Firma' <<<"$out")" -eq 0

mkdir -p "$work/extract"
out=$("$tool" verify --extract "$work/extract" --report "$work/a.html" "$work/a.slc")
check "content extracted" cmp -s "$work/extract/doc.txt" "$pki/doc.txt"
check "the HTML report has the verdict with its indication" grep -q "TOTAL-PASSED" "$work/a.html"
check "the library's verdict lines stay out of the tool's output ($out)" test "$(grep -c '^Firma' <<<"$out")" -eq 0

"$tool" verify "$pki/doc.txt" >"$work/plain.out"
check "a file that is not signed gives 7" test $? -eq 7
check "and says so" grep -q "^not a signed file — the file is not CMS signed data (FORMAT_FAILURE)$" "$work/plain.out"
check "and once more on the file" grep -q "doc.txt: not a signed file$" "$work/plain.out"

out=$("$tool" list)
check "list shows both store certificates ($out)" test "$(grep -c . <<<"$out")" -eq 2
check "list decodes escaped names" grep -q "^0	Ana & Co	12345678Z	qualified$" <<<"$out"

for command in sign add verify list encrypt decrypt; do
  "$tool" "$command" --help | grep -q "^usage: sealkit $command"
  check "help of $command" test "${PIPESTATUS[0]}" -eq 0
done
"$tool" frobnicate 2>/dev/null
check "unknown command is a usage error" test $? -eq 64

echo "$failures failure(s)"
exit $((failures != 0))
