#!/usr/bin/env bash
# What configure says of a part the build machine lacks: one line, with the program's prefix and
# the Debian package that brings it, before anything is built. Each case configures the source in
# a tree of its own with the part hidden.
# Usage: check_configure_messages.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"

# A g++ without the 32-bit C library headers: with -m16 it finds no C library header.
cat > "$work/g++-without-multilib" <<'SCRIPT'
#!/bin/sh
for argument in "$@"; do [ "$argument" = -m16 ] && exec g++ "$@" -nostdinc; done
exec g++ "$@"
SCRIPT
chmod +x "$work/g++-without-multilib"

status=0
# expect NAME STATUS LINE -- [VAR=VALUE...] -- CMAKE ARGUMENTS...: configure's exit status (fails
# or passes) and a line of its output, whole.
expect() {
  local name=$1 outcome=$2 line=$3
  shift 4
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  local said configured=passes
  said=$(env "${environment[@]}" timeout 120 cmake -S "$source_dir" -B "$work/$name" \
         -DBUILD_TESTING=OFF "$@" 2>&1) || configured=fails
  # CMake indents an error's text by two spaces.
  if [ "$configured" != "$outcome" ] || ! printf '%s\n' "$said" | sed 's/^  //' | grep -qxF "$line"; then
    printf '%s: configure %s; wanted it to %s with the line\n  %s\nit said:\n%s\n' \
      "$name" "$configured" "$outcome" "$line" "$(printf '%s\n' "$said" | grep -i 'dosintro\|error' | head -n 8)" >&2
    status=1
  else
    echo "$name: $line"
  fi
}

expect no-multilib fails "dosintro: INTRO.COM needs -m16 (package g++-12-multilib)" \
  -- CXX="$work/g++-without-multilib" --
expect no-cli11 fails "dosintro: CLI11 not found (package libcli11-dev)" \
  -- -- -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_FIND_ROOT_PATH="$work/nothing" \
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
# This machine's programs but nasm and mtools', where CMake's find_program looks.
mkdir -p "$work/bin"
for program in /usr/bin/*; do
  case "${program##*/}" in nasm|mformat|mcopy) ;; *) ln -s "$program" "$work/bin/" ;; esac
done
expect no-nasm-mtools passes "dosintro: INTRO.IMG left out (it needs nasm and mtools: packages nasm, mtools)" \
  -- PATH="$work/bin" CC="$work/bin/gcc" CXX="$work/bin/g++" -- \
  "-DCMAKE_IGNORE_PATH=/usr/local/bin;/usr/bin;/bin;/usr/sbin;/sbin"
expect no-nasm passes "dosintro: INTRO.COM is the plain image, not packed (packing needs nasm: package nasm)" \
  -- PATH="$work/bin" CC="$work/bin/gcc" CXX="$work/bin/g++" -- \
  "-DCMAKE_IGNORE_PATH=/usr/local/bin;/usr/bin;/bin;/usr/sbin;/sbin"
if command -v aarch64-linux-gnu-g++ >/dev/null; then
  # A native build with another machine's compiler, as on an arm64 machine.
  expect not-x86 passes "dosintro: INTRO.COM and INTRO.IMG left out ($(command -v aarch64-linux-gnu-g++) makes no x86 code; -DINTRO_BUILD_MACHINE_CXX=i686-linux-gnu-g++ from g++-i686-linux-gnu would)" \
    -- CC=aarch64-linux-gnu-gcc CXX=aarch64-linux-gnu-g++ --
else
  echo "not-x86: left out (it needs g++-aarch64-linux-gnu)"
fi
exit $status
