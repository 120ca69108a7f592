#!/usr/bin/env bash
# Installs the build tree into an empty prefix and checks what lands where, and that the installed
# dosintro runs from there. Usage: check_install.sh BUILD_DIR WORK_DIR VERSION [MORE FILES...]
# (the files this build adds, such as share/dosintro/INTRO.IMG). A cross build's programs run
# through INTRO_TEST_EMULATOR.
set -eu
emulator=${INTRO_TEST_EMULATOR:-}
build=$1 work=$2 version=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
timeout 60 cmake --install "$build" --prefix "$work/stage" >/dev/null
cd "$work/stage"
expected="bin/dosintro
share/doc/dosintro/README.md
share/doc/dosintro/copyright
share/doc/dosintro/docs/intro-glow.gif
share/doc/dosintro/docs/intro-picture.png
share/dosintro/INTRO.COM
share/man/man6/dosintro.6"
for more in "$@"; do expected=$(printf '%s\n%s' "$expected" "$more" | LC_ALL=C sort); done
found=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$found" "$expected" >&2
  exit 1
fi
cmp share/dosintro/INTRO.COM "$build/INTRO.COM"
said=$(timeout 10 $emulator bin/dosintro --version)
[ "$said" = "dosintro $version" ] || { echo "dosintro --version said: $said" >&2; exit 1; }
grep -q "dosintro $version" share/man/man6/dosintro.6 || { echo "no version in the man page" >&2; exit 1; }
echo "installed $(echo "$found" | wc -l) files; $said"
