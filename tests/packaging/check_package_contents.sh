#!/usr/bin/env bash
# Installs the build into a temporary root as the Debian package would and
# checks what a user of the package relies on besides the programs.
# Usage: check_package_contents.sh BUILD_DIR VERSION
set -euo pipefail
BUILD="$1"
VERSION="$2"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
cmake --install "$BUILD" --prefix "$ROOT/usr" > /dev/null

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

DOC="$ROOT/usr/share/doc/aitherodromos"
for f in copyright changelog.gz bank-format.md progress-format.md; do
  [[ -s "$DOC/$f" ]] || fail "$DOC/$f is missing or empty"
done
if [[ -s "$DOC/changelog.gz" ]]; then
  top="$(gzip -dc "$DOC/changelog.gz" | head -n 1)"
  [[ "$top" == "aitherodromos ($VERSION) "* ]] ||
    fail "the changelog's latest entry is \"$top\", not version $VERSION"
fi
if [[ -s "$DOC/copyright" ]]; then
  head -n 1 "$DOC/copyright" | grep -q '^Format: ' || fail "copyright is not in the machine-readable format"
  grep -q '@' "$DOC/copyright" && ! grep -q '@[A-Z_]*@' "$DOC/copyright" ||
    fail "copyright has no contact address or an unfilled placeholder"
fi

# Opening the regulation document goes through xdg-open.
relations="$(grep -E 'CPACK_DEBIAN_PACKAGE_(DEPENDS|RECOMMENDS)' "$BUILD/CPackConfig.cmake")"
grep -q 'xdg-utils' <<< "$relations" || fail "the package neither depends on nor recommends xdg-utils"
# The progress store is opened through Qt's SQLite driver, a plugin loaded at run time.
grep -q 'libqt6sql6-sqlite' <<< "$relations" || fail "the package does not depend on libqt6sql6-sqlite"
# The print window links Qt's print support.
grep -q 'libqt6printsupport6' <<< "$relations" || fail "the package does not depend on libqt6printsupport6"

if [[ $failures -gt 0 ]]; then
  exit 1
fi
echo "package contents: all present"
