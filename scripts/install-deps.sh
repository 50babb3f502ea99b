#!/usr/bin/env bash
# Installs everything gerador-csv needs to build, run and test, from Debian's packages.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev qt6-translations-l10n
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libzip-dev zip unzip
  libpugixml-dev libsimpleini-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils
  libxml2-utils locales clang
  dpkg-dev desktop-file-utils file binutils
  # The package's checks: lintian, and appstreamcli for its AppStream metadata.
  lintian appstream
  # The README's pictures of the windows: a virtual screen and a window manager; the installed
  # package on two desktops (scripts/ensaio-desktop.sh): input, screen readings, PNG.
  xvfb openbox xdotool x11-apps netpbm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Brazilian locale, for the tests that run the program as a Brazilian desktop does
# (decimal comma); generated once.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi

# The Debian server package starts no service here; the tests start their own
# server when they need one (scripts/firebird-server.sh).
echo "dependências instaladas"
