# Shared by the tools: which Windows architecture this host can run under Wine,
# and where each build lives.
#   build/      the 32-bit product (always built); build/dist is the program folder
#   build-x64/  the same code as 64-bit programs, for hosts without 32-bit support
sf_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# i686 when the kernel runs 32-bit programs (32-bit Wine), else x86_64.
sf_test_arch() {
  if [ -n "${SF_ARCH:-}" ]; then echo "$SF_ARCH"; return; fi
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
}

sf_build_dir() {
  case "$1" in
    i686) echo "$sf_root/build" ;;
    x86_64) echo "$sf_root/build-x64" ;;
  esac
}

sf_build() {
  local arch=$1 dir
  dir=$(sf_build_dir "$arch")
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$sf_root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sf_root/cmake/toolchain-$arch-mingw.cmake" >/dev/null
  fi
  cmake --build "$dir"
}
