#!/usr/bin/env bash
# Every library the built plug-in links must have its notice in the back panel's "Legal Information": the
# Debian source package of each needed library is looked for among the packages the notices were taken from.
# Usage: legal_notices_check.sh /path/to/Orvel.so NOTICE_MANIFEST
set -euo pipefail
binary="$1"; manifest="$2"
source_of() { dpkg-query -W -f='${source:Package}\n' "$1" 2>/dev/null | head -1; }
declare -A covered=()
while read -r package; do
    [ -n "$package" ] && covered["$(source_of "$package")"]=1
done < "$manifest"
missing=0; checked=0
while read -r path; do
    owner=""
    # The file database may name it under /lib or /usr/lib, and by a link or its target.
    for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1) || true
        [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || { echo "FAIL: no package owns $path"; missing=1; continue; }
    source=$(source_of "$owner")
    checked=$((checked + 1))
    if [ -z "${covered[$source]:-}" ]; then
        echo "FAIL: $path ($owner, source $source) has no notice"
        missing=1
    fi
done < <(ldd "$binary" | awk '/=> \// { print $3 } /^\t\/lib/ { print $1 }' | sort -u |
         while read -r lib; do
             # Only what the binary names itself; what those libraries load in turn is theirs to list.
             name=$(basename "$lib")
             readelf -d "$binary" | grep -q "Shared library: \[$name\]" && echo "$lib"
         done)
[ "$checked" -gt 0 ] || { echo "FAIL: no linked library found in $binary"; exit 1; }
[ "$missing" -eq 0 ] || exit 1
echo "$checked linked libraries have their notices"
