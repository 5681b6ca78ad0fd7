#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: checks what is missing, runs apt-get update once and installs only that.
# Prints nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format clang-tidy clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools
  libcurl4-openssl-dev libssl-dev libsodium-dev libmspack-dev gcab zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  curl wget python3 time openssl
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
