#!/usr/bin/env bash
# What is written once and read in two ways: the version and release date, from
# debian/changelog's newest entry (CMake's reading of it against dpkg's), and the licence, whose
# text debian/copyright holds as LICENSE has it.
# Usage: check_changelog_and_copyright.sh SOURCE_DIR CMAKE_VERSION CMAKE_SOURCE_DATE_EPOCH
set -eu
source_dir=$1 cmake_version=$2 cmake_epoch=$3
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$version" = "$cmake_version" ] ||
  { echo "debian/changelog's version is $version, CMake's project version $cmake_version" >&2; exit 1; }
epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
[ "$epoch" = "$cmake_epoch" ] ||
  { echo "debian/changelog's date is $epoch, the build's SOURCE_DATE_EPOCH $cmake_epoch" >&2; exit 1; }

# The licence's words as LICENSE has them from its first paragraph after the copyright line, and
# as the stand-alone License paragraph of debian/copyright has them (a space before each line, a
# lone dot for an empty one).
licence=$(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | tr -s ' \n' '  ')
copyright=$(awk '/^License: / {paragraph = 1} /^Files:/ {paragraph = 0}
                 paragraph && /^ / {print}' "$source_dir/debian/copyright" |
            sed 's/^ //; s/^\.$//' | tr -s ' \n' '  ')
[ -n "$licence" ] && [ "$licence" = "$copyright" ] ||
  { printf 'debian/copyright holds another licence than LICENSE:\n%s\n%s\n' "$licence" "$copyright" >&2; exit 1; }
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qx "Copyright: $holder" "$source_dir/debian/copyright" ||
  { echo "debian/copyright names another holder than LICENSE's $holder" >&2; exit 1; }
echo "version $version of $(date -u -d "@$epoch" +%F); the licence of LICENSE, by $holder"
