#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Does nothing when they are all present; pass --force to run apt-get anyway.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libqt6sql6-ibase libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils
  libqt6sql6-sqlite  # the progress store, Images/Proodos.db
  fonts-dejavu-core
  util-linux
  strace  # the launcher's test counts the processes a start runs
  xdg-utils  # xdg-open: "Προβολή ΦΕΚ" hands the document to it
  xvfb x11-utils xdotool openbox icewm imagemagick  # tests of the real executable on an X server
  sqlite3  # the end-to-end check reads the progress store
  poppler-utils  # pdftotext, pdffonts, pdfimages, pdfinfo: the print tests read their PDFs back
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 && "${1:-}" != "--force" ]]; then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
