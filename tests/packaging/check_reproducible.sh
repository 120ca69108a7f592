#!/usr/bin/env bash
# Two builds of the same source in the buildd root, differing in what a build must not depend on:
# the path, the user, the umask, the locale, the time zone, the clock and the processors used. Every .deb they make, and INTRO.COM and INTRO.IMG in their build trees, must be
# the same byte for byte; diffoscope says where they differ when they do.
# Usage: check_reproducible.sh SOURCE_DIR BUILD_DIR WORK_DIR VERSION
set -eu
source_dir=$1 build=$2 work=$3 version=$4
. "$(dirname "$0")/buildd_root.sh"
root=$work/root
fresh_buildd_root "$source_dir" "$build" "$root"
command -v diffoscope >/dev/null ||
  { echo "dosintro: the reproducibility test needs diffoscope (package diffoscope-minimal)" >&2; exit 1; }

# The second build's user, with a home of its own.
echo "builder:x:4242:4242::/home/builder:/bin/sh" >> "$root/etc/passwd"
echo "builder:x:4242:" >> "$root/etc/group"
mkdir -p "$root/home/builder"
chown 4242:4242 "$root/home/builder"

first=/build/first/dosintro-$version
second=/build/a/longer/path/to/the/second/dosintro
copy_source "$source_dir" "$root$first"
(umask 0002 && copy_source "$source_dir" "$root$second")
chown -R 4242:4242 "$root/build/a"

# The second build's clock 400 days ahead, as faketime sets it (not a Build-Depends: installed here).
in_root "$root" root -- "apt-get install -y -qq --no-install-recommends faketime" > "$work/faketime.log" 2>&1 ||
  { cat "$work/faketime.log" >&2; echo "faketime could not be installed in the buildd root" >&2; exit 1; }

build_in() {  # build_in DIR USER UMASK LOCALE TIMEZONE JOBS CLOCK
  in_root "$root" "$2" HOME="$([ "$2" = root ] && echo /root || echo /home/builder)" \
    "LANG=$4" "LC_ALL=$4" "TZ=$5" "DEB_BUILD_OPTIONS=nocheck parallel=$6" -- \
    "umask $3 && cd $1 && $7 date -u +%F && $7 dpkg-buildpackage -us -uc -b" > "$work/$(basename "$1").log" 2>&1 ||
    { tail -n 40 "$work/$(basename "$1").log" >&2; echo "dpkg-buildpackage failed in $1" >&2; exit 1; }
}
build_in "$first" root 0022 C.UTF-8 UTC 6 ""
build_in "$second" 4242 0007 C Pacific/Kiritimati 3 "faketime -f +400d"
echo "built on $(head -n 1 "$work/$(basename "$first").log") and $(head -n 1 "$work/$(basename "$second").log")"

compare() {  # compare FIRST SECOND: fails with diffoscope's account of how they differ
  if ! cmp -s "$1" "$2"; then
    echo "$(basename "$1") differs between the two builds:" >&2
    timeout 600 diffoscope --text - "$1" "$2" 2>&1 | head -n 200 >&2 || true
    return 1
  fi
}
status=0
debs=$(cd "$root/build/first" && ls ./*.deb)
[ -n "$debs" ] || { echo "the first build made no .deb" >&2; exit 1; }
for deb in $debs; do
  [ -e "$root/build/a/longer/path/to/the/second/$deb" ] || { echo "the second build made no $deb" >&2; exit 1; }
  compare "$root/build/first/$deb" "$root/build/a/longer/path/to/the/second/$deb" || status=1
  echo "$deb: $(sha256sum < "$root/build/first/$deb" | cut -c1-16)"
done
tree=obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
for file in INTRO.COM INTRO.IMG; do
  compare "$root$first/$tree/$file" "$root$second/$tree/$file" || status=1
  echo "$file: $(sha256sum < "$root$first/$tree/$file" | cut -c1-16)"
done
[ $status = 0 ] && echo "the two builds are the same byte for byte" && rm -rf "$root"
exit $status
