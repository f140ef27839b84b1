#!/usr/bin/env bash
# The install as another user or project meets it: the build tree installed
# into a temporary prefix, the prefix then moved as a whole; the moved
# zel_toolbox runs from another working folder on the installed library, and
# a small program is built and run against the moved prefix twice, through
# find_package(zel CONFIG) and through pkg-config.
#   test_install.sh BUILD_DIR SOURCE_DIR VERSION CXX [FLAGS]
# FLAGS go to the consumer's compile and link lines (the sanitizer build's
# library needs its runtime in the program too).
set -euo pipefail
build=$1 source=$2 version=$3 cxx=$4 flags=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Nothing may reach the library but through the install itself.
unset LD_LIBRARY_PATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
mv "$work/first" "$work/moved"
prefix=$work/moved

# ---- The moved runner, from a working folder outside the prefix ----
mkdir "$work/run"
cd "$work/run"
python3 "$source/scripts/valuefile.py" image in.kqmat 7 3 5
out=$("$prefix/bin/zel_toolbox" GetWidth in.kqmat 2>stderr.txt) || fail "zel_toolbox: $(cat stderr.txt)"
[[ "$out" == "temp_out_kq_matfile0.kqmat" && ! -s stderr.txt ]] || fail "zel_toolbox printed '$out', stderr '$(cat stderr.txt)'"
[[ "$(python3 "$source/scripts/valuefile.py" show "$out")" == "number 7" ]] || fail "GetWidth of a 7 x 3 image gave $(python3 "$source/scripts/valuefile.py" show "$out")"
lib=$(ldd "$prefix/bin/zel_toolbox" | awk '$1 ~ /^libzel_dll/ {print $3}')
[[ "$(realpath "$lib")" == "$(realpath "$prefix")"/* ]] || fail "zel_toolbox loads '$lib', not the installed library"

# ---- find_package(zel CONFIG) ----
cmake -S "$source/tests/install/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
      -DZEL_EXPECTED_VERSION="$version" >"$work/cmake.log" 2>&1 || fail "configure: $(cat "$work/cmake.log")"
cmake --build "$work/cmake" >"$work/cmake-build.log" 2>&1 || fail "build: $(cat "$work/cmake-build.log")"
[[ "$("$work/cmake/consumer")" == "512" ]] || fail "the find_package build's program failed"

# ---- pkg-config ----
pc=$(find "$prefix" -name zel.pc)
[[ -n "$pc" ]] || fail "no zel.pc installed"
export PKG_CONFIG_PATH=$(dirname "$pc")
[[ "$(pkg-config --modversion zel)" == "$version" ]] || fail "zel.pc gives version $(pkg-config --modversion zel)"
libdir=$(pkg-config --variable=libdir zel)
[[ "$(realpath "$libdir")" == "$(realpath "$prefix")"/* ]] || fail "zel.pc's libdir '$libdir' lies outside the moved prefix"
# shellcheck disable=SC2046,SC2086  # the flags are word lists
"$cxx" $flags -o "$work/consumer-pc" "$source/tests/install/consumer/consumer.cpp" \
       $(pkg-config --cflags --libs zel) -Wl,-rpath,"$libdir" 2>"$work/pc-build.log" ||
  fail "build: $(cat "$work/pc-build.log")"
[[ "$("$work/consumer-pc")" == "512" ]] || fail "the pkg-config build's program failed"
echo "installed runner, find_package and pkg-config builds: all pass"
