#!/usr/bin/env bash
# The source package as a distribution builds it: dpkg-buildpackage in a fresh Debian buildd root
# with only the Build-Depends installed makes the source and binary packages and runs the tests a
# package build runs; lintian finds no error or warning in any of them; then the autopkgtest
# (debian/tests) runs in the root against the package installed with apt, as autopkgtest would.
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

# The autopkgtest, by hand as its chroot runner would: the test's Depends installed with apt, the
# package from the file, the test run as a user with AUTOPKGTEST_TMP.
depends=$(sed -n 's/^Depends: *//p' "$source_dir/debian/tests/control" | tr -d ' ' | tr ',' '\n' |
          grep -vx dosintro | tr '\n' ' ')
cp "$deb" "$root/tmp/"
in_root "$root" root -- "apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb") $depends" \
  > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
for test in $(sed -n 's/^Tests: *//p' "$source_dir/debian/tests/control"); do
  mkdir -p "$root/tmp/autopkgtest" && chmod 1777 "$root/tmp/autopkgtest"
  in_root "$root" 65534 HOME=/tmp AUTOPKGTEST_TMP=/tmp/autopkgtest -- \
    "cd /build/dosintro-$version && debian/tests/$test" ||
    { echo "autopkgtest $test failed" >&2; exit 1; }
done
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
