#!/bin/sh
# Installs the Debian packages the build and the tests need (as root), or says what to install.
# With the argument "bench", also what the benchmarks compare with (ripgrep, less, taskset).
PKGS="cmake ninja-build g++ make libncurses-dev libutf8proc-dev libpcre2-dev pkg-config libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev time coreutils procps python3 man-db groff-base util-linux git libarchive-dev zlib1g-dev gzip bzip2 xz-utils zstd lz4 ncompress"
[ "${1:-}" = bench ] && PKGS="$PKGS ripgrep less util-linux"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null && apt-get install -y -qq $missing >/dev/null || {
    echo "apt-get install failed for:$missing" >&2; exit 1; }
else
  echo "please install:$missing  (sudo apt-get install$missing)" >&2
  exit 1
fi
