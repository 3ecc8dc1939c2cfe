#!/usr/bin/env bash
# Installs, only when missing, what the project needs on a fresh Debian 12 machine: the native
# toolchain and test libraries, clang for the fuzzers, the i686 mingw cross compiler and wine
# for the Windows build, and the Japanese locale that gives wine its code page 932.
# Idempotent and quiet when everything is present.
set -euo pipefail

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-14-dev g++-mingw-w64-i686-posix wine wine32:i386 locales xvfb zip)

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
  echo "install-deps: generating the ja_JP.UTF-8 locale"
  as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
