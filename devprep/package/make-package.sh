#!/usr/bin/env bash
# make-package.sh HOME RUNTIME README STAGE OUT.zip
# Stages the application from the staged home HOME into STAGE, as files (the
# home's links to Debian's jars and to the JDK become copies), puts the
# jlink'd RUNTIME at jre/ and README beside the program, and zips STAGE into
# OUT.zip (written beside it and renamed into place).
set -euo pipefail
home=$1 runtime=$2 readme=$3 stage=$4 out=$5
rm -rf "$stage" && mkdir -p "$stage/jre/data"

# The runtime first: its lib/ then takes the engine's jars.
cp -RL --preserve=mode "$runtime/." "$stage/jre/"
cp -L "$home/corvane" "$stage/"
cp "$readme" "$stage/README"
cp -L "$home"/jre/lib/*.jar "$stage/jre/lib/"
# Our libraries, tools and language modules, what the build stages in jre/
# (jre/import, the deployment values engine.properties, the trust anchor of
# the report templates' signer in jre/trust); what a run may have left in the
# build's home (the update check's ConfigTest.ini, corvane.ini, a store)
# stays out.
mkdir -p "$stage/jre/bincv"
for entry in "$home"/jre/bincv/* "$home"/jre/*; do
  name=$(basename "$entry")
  case $name in
    ConfigTest.ini|corvane.ini|lib|bincv|data|store) ;;
    *) if [[ $entry == */bincv/* ]]; then cp -rL "$entry" "$stage/jre/bincv/"
       else cp -rL "$entry" "$stage/jre/"; fi ;;
  esac
done
# Debug information stays in the build (a drive is small).
find "$stage/corvane" "$stage/jre/bincv" "$stage/jre" -maxdepth 1 -type f | while read -r file; do
  if [[ $(head -c 4 "$file" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]]; then
    strip --strip-debug "$file"
  fi
done
[[ -z $(find "$stage" -type l) ]] || { echo "links left in the package" >&2; exit 1; }

rm -f "$out.new"
(cd "$stage" && zip -q -r -X "$out.new" .)
mv -f "$out.new" "$out"
echo "corvane.zip: $(du -h "$out" | cut -f1) ($(find "$stage" -type f | wc -l) files)"
