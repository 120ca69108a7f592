#!/usr/bin/env bash
# The source package as a distribution builds it: dpkg-buildpackage in a fresh Debian buildd root
# with only the Build-Depends installed makes the source and binary packages and runs the tests a
# package build runs; lintian finds no error or warning in any of them; then autopkgtest runs
# debian/tests in the root against the package it installs with apt.
# Usage: check_source_package.sh SOURCE_DIR BUILD_DIR WORK_DIR VERSION
# DEB_BUILD_OPTIONS is passed on (parallel=N; default the number of processors this may use).
set -eu
source_dir=$1 build=$2 work=$3 version=$4
. "$(dirname "$0")/buildd_root.sh"
root=$work/root
fresh_buildd_root "$source_dir" "$build" "$root"
copy_source "$source_dir" "$root/build/dosintro-$version"

options=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
start=$(date +%s)
in_root "$root" root HOME=/root LANG=C.UTF-8 "DEB_BUILD_OPTIONS=$options" -- \
  "cd /build/dosintro-$version && dpkg-buildpackage -us -uc" > "$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; echo "dpkg-buildpackage failed in the buildd root (log: $work/build.log)" >&2; exit 1; }
echo "dpkg-buildpackage ($options): $(($(date +%s) - start)) s"
grep -E "tests passed|tests failed" "$work/build.log" || true

changes=$root/build/dosintro_${version}_$(dpkg --print-architecture).changes
deb=$root/build/dosintro_${version}_$(dpkg --print-architecture).deb
for made in "$changes" "$deb" "$root/build/dosintro_$version.dsc" "$root/build/dosintro_$version.tar.xz"; do
  [ -s "$made" ] || { echo "dpkg-buildpackage made no $(basename "$made")" >&2; ls "$root/build" >&2; exit 1; }
done

# Every tag of level warning or above fails the test; the lower ones are shown.
report=$(timeout 600 lintian --fail-on error,warning --display-info "$changes" 2>&1) ||
  { printf '%s\n' "$report" >&2; echo "lintian reports errors or warnings" >&2; exit 1; }
printf '%s\n' "$report" | grep -v "running with root privileges" || true

# The autopkgtest, with autopkgtest's chroot runner in the root: the built package and the test's
# Depends installed there with apt, then debian/tests run.
command -v autopkgtest >/dev/null ||
  { echo "dosintro: the source package test needs autopkgtest (package autopkgtest)" >&2; exit 1; }
timeout 600 unshare --mount --fork sh -c '
  root=$1; shift
  mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" && exec autopkgtest "$@"
' sh "$root" "$deb" "$root/build/dosintro-$version" -- chroot "$root" > "$work/autopkgtest.log" 2>&1 ||
  { tail -n 30 "$work/autopkgtest.log" >&2; echo "the autopkgtest failed (log: $work/autopkgtest.log)" >&2; exit 1; }
grep -E "^[a-z-]+ +(PASS|FAIL|SKIP)" "$work/autopkgtest.log" | sort -u
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
rm -rf "$root"  # a gigabyte; kept when the test fails
