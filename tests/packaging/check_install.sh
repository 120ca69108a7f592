#!/usr/bin/env bash
# Installs the build tree into an empty prefix and checks what lands where, and that the installed
# intro runs from there. Usage: check_install.sh BUILD_DIR WORK_DIR VERSION [MORE FILES...]
# (the files this build adds, such as share/intro/INTRO.IMG). A cross build's programs run through
# INTRO_TEST_EMULATOR.
set -eu
emulator=${INTRO_TEST_EMULATOR:-}
build=$1 work=$2 version=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
timeout 60 cmake --install "$build" --prefix "$work/stage" >/dev/null
cd "$work/stage"
expected="bin/intro
share/doc/intro/README.md
share/doc/intro/copyright
share/doc/intro/docs/intro-glow.gif
share/doc/intro/docs/intro-picture.png
share/intro/INTRO.COM
share/man/man6/intro.6"
for more in "$@"; do expected=$(printf '%s\n%s' "$expected" "$more" | LC_ALL=C sort); done
found=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$found" "$expected" >&2
  exit 1
fi
cmp share/intro/INTRO.COM "$build/INTRO.COM"
said=$(timeout 10 $emulator bin/intro --version)
[ "$said" = "intro $version" ] || { echo "intro --version said: $said" >&2; exit 1; }
grep -q "intro $version" share/man/man6/intro.6 || { echo "no version in the man page" >&2; exit 1; }
echo "installed $(echo "$found" | wc -l) files; $said"
