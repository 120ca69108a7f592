#!/usr/bin/env bash
# Makes the Debian package of the build tree, has lintian check it, and runs its contents unpacked
# into an empty root: dosintro --version, and a PNG capture equal to the build's own; its changelog's
# newest entry is the version.
# Usage: check_package.sh BUILD_DIR WORK_DIR VERSION ARCHITECTURE (Debian's name: amd64, arm64...)
# A cross build's programs run through INTRO_TEST_EMULATOR.
set -eu
build=$1 work=$2 version=$3 architecture=$4
emulator=${INTRO_TEST_EMULATOR:-}
rm -rf "$work" && mkdir -p "$work"
timeout 120 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$work/dosintro_${version}_${architecture}.deb
[ -f "$deb" ] || { echo "no package $deb" >&2; ls "$work" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
  { echo "$deb is for $(dpkg-deb -f "$deb" Architecture)" >&2; exit 1; }

lintian_status=0
report=$(timeout 300 lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
[ -z "$report" ] || printf '%s\n' "$report" | grep -v "running with root privileges" || true
[ $lintian_status = 0 ] || { echo "lintian reports errors" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
said=$(timeout 10 $emulator "$work/root/usr/bin/dosintro" --version)
[ "$said" = "dosintro $version" ] || { echo "unpacked dosintro --version said: $said" >&2; exit 1; }
timeout 60 $emulator "$work/root/usr/bin/dosintro" --capture "$work/unpacked.png" --at 0.4
timeout 60 $emulator "$build/src/player/dosintro" --capture "$work/built.png" --at 0.4
cmp "$work/unpacked.png" "$work/built.png"
mandoc -T lint "$work/root/usr/share/man/man6/dosintro.6.gz"
# The changelog repeats the version, which is set in CMake: its newest entry must be this one.
newest=$(zcat "$work/root/usr/share/doc/dosintro/changelog.gz" | head -n 1)
case "$newest" in "dosintro ($version) "*) ;; *) echo "changelog's newest entry: $newest" >&2; exit 1 ;; esac

echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
