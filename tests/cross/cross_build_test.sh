#!/usr/bin/env bash
# Cross-builds the whole project with a toolchain file, into a tree of its own, and runs that
# tree's host tests through the toolchain's emulator (qemu-user), its Debian package's among them
# (lintian, and the unpacked player run). Prints how long the build and the tests took.
# Usage: cross_build_test.sh TOOLCHAIN_FILE TREE [CMAKE ARGS...]
set -eu -o pipefail
toolchain=$1 tree=$2
shift 2
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(nproc)
# What runs the build machine's own programs (DOSBox, QEMU, Bochs, terminal emulators, a browser, a
# Debian root) rather than the target's is left to the native tree, and so is the mutation run,
# minutes of building the program again.
not_here="dosbox|qemu|bochs|console|terminals|web|package|mutation"

mkdir -p "$tree"
started=$(date +%s)
if ! timeout 300 cmake -S "$top" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@" \
    >"$tree/configure.log" 2>&1; then
  tail -n 30 "$tree/configure.log"
  echo "cross build: $toolchain did not configure ($tree/configure.log)" >&2
  exit 1
fi
if ! timeout 1500 cmake --build "$tree" -j "$jobs" >"$tree/build.log" 2>&1; then
  grep -E "error|FAILED|not found" "$tree/build.log" | head -n 30
  echo "cross build: the build failed ($tree/build.log)" >&2
  exit 1
fi
built=$(date +%s)
status=0
timeout 900 ctest --test-dir "$tree" -j "$jobs" --output-on-failure -LE "$not_here" \
  >"$tree/test.log" 2>&1 || status=$?
grep -vE "^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|Start +[0-9]+: )" "$tree/test.log"
echo "cross build: configured and built in $((built - started)) s, tested in $(($(date +%s) - built)) s"
exit "$status"
