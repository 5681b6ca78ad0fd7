#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_install.sh BUILD_DIR: installs the build into a temporary prefix and checks that a desktop
# finds the program there: executables, shipped data with the help pages, a valid desktop entry,
# the icons and valid AppStream metainfo.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

id=org.halvora.enterprise
status=0
for f in bin/duzuzidur bin/duzuzidur-cli \
         share/halvora-enterprise/zaz.ini share/halvora-enterprise/data/data.czc \
         share/halvora-enterprise/data/help/dompro.html share/halvora-enterprise/data/help/help.css \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/duzuzidur-cli.1.gz \
         share/man/man1/duzuzidur.1.gz; do
  if [ ! -f "$prefix/usr/$f" ]; then echo "not installed: $f"; status=1; fi
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then echo "not installed: icon ${size}x${size}"; status=1; fi
done
for f in bin/duzuzidur bin/duzuzidur-cli; do
  if [ ! -x "$prefix/usr/$f" ]; then echo "not executable: $f"; status=1; fi
done
desktop-file-validate "$prefix/usr/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/usr/share/metainfo/$id.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$prefix/usr/share/metainfo/$id.metainfo.xml"; status=1; }
exit $status
