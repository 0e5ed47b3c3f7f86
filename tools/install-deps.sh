#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the program.
# With the argument "fuzz", also clang 16 and its libFuzzer runtime (tools/fuzz.sh): the
# first Debian clang that captures structured bindings in lambdas (C++20), as the code does.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  g++ cmake ninja-build pkg-config git mold
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-translations-l10n
  libmpg123-dev libasound2-dev
  libsqlite3-dev zlib1g-dev libsodium-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  unicode-data fonts-noto-cjk
  xvfb xauth
)
if [[ "${1:-}" == fuzz ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
