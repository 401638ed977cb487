#!/usr/bin/env bash
# Fetches one Debian package's files as test inputs, without installing it:
#   scripts/fetch-debian-sample.sh PACKAGE   -> prints the folder its files are in
# The files stay in a cache outside the repository (LUMORA_SAMPLES, default
# ~/.cache/lumora-samples). Exit 3 when the package cannot be had.
set -euo pipefail
pkg="$1"
cache="${LUMORA_SAMPLES:-$HOME/.cache/lumora-samples}"
if [ "$cache" = off ]; then echo "fetch-debian-sample: LUMORA_SAMPLES=off" >&2; exit 3; fi
dest="$cache/$pkg"
if [ -f "$dest/.done" ]; then echo "$dest"; exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && apt-get download "$pkg" >/dev/null 2>&1); then
  # The package lists may be missing on a fresh machine.
  if ! { apt-get update -qq >/dev/null 2>&1 && (cd "$work" && apt-get download "$pkg" >/dev/null 2>&1); }; then
    echo "fetch-debian-sample: cannot download $pkg (no package registry?)" >&2
    exit 3
  fi
fi
rm -rf "$dest"
mkdir -p "$dest"
dpkg-deb -x "$work"/*.deb "$dest"
touch "$dest/.done"
echo "$dest"
