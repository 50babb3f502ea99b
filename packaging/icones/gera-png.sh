#!/usr/bin/env bash
# Renders the icon's PNGs from gerador-csv.svg at the hicolor theme's usual sizes (needs
# rsvg-convert, package librsvg2-bin). The PNGs are kept in the repository, so that building
# and packaging need no renderer; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for t in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$t" -h "$t" gerador-csv.svg -o "gerador-csv-$t.png"
done
