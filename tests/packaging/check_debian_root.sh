#!/usr/bin/env bash
# Installs the package as a user would, on a fresh Debian system with its standard packages: the
# README's install lines, run word for word (the package built on this side, the rest in a chroot of
# a standard Debian root); then the man page found is ours, a PNG capture as user nobody equals the
# build's, and the removal leaves no file of ours and every file of the system.
# Usage: check_debian_root.sh SOURCE_DIR BUILD_DIR WORK_DIR VERSION
# The root is made once with mmdebstrap from this machine's own package sources and kept in
# BUILD_DIR/debian-root.tar; each run unpacks a fresh copy of it.
set -eu
source_dir=$1 build=$2 work=$3 version=$4
cache=$build/debian-root.tar
sources=$(ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1)

# The README's install lines: the fenced block after the line that names this script.
lines=$(awk '/check_debian_root\.sh`? runs/ {found = 1; next}
             found && /^```/ {if (inside) exit; inside = 1; next}
             inside {sub(/ +#.*$/, ""); print}' "$source_dir/README.md")
[ -n "$lines" ] || { echo "the README has no install lines for this test" >&2; exit 1; }
printf '%s\n' "$lines" | grep -q "dosintro_${version}_" ||
  { echo "the README's install lines name no package of version $version" >&2; exit 1; }

if [ ! -s "$cache" ]; then
  [ -n "$sources" ] || { echo "no apt sources on this machine to make the Debian root from" >&2; exit 1; }
  echo "making the standard Debian root (once, kept in $cache)"
  # mmdebstrap takes the form of its output from the name's ending.
  partial=${cache%.tar}.partial.tar
  timeout 900 mmdebstrap --quiet --variant=standard --include=sudo bookworm "$partial" "$sources" ||
    { echo "mmdebstrap could not make the Debian root" >&2; rm -rf "$partial"; exit 1; }
  mv "$partial" "$cache"
fi

rm -rf "$work" && mkdir -p "$work/root" "$work/host"
tar -xf "$cache" -C "$work/root" --numeric-owner
cp /etc/resolv.conf "$work/root/etc/resolv.conf" 2>/dev/null || true
echo "127.0.1.1 $(hostname)" >> "$work/root/etc/hosts"
# apt asks before it installs dependencies; the test answers yes, as the user would.
echo 'APT::Get::Assume-Yes "true";' > "$work/root/etc/apt/apt.conf.d/90assume-yes"
ln -s "$build" "$work/host/build"

# Runs a command in the root, with /proc and /dev there, in a mount namespace of its own so that
# nothing stays mounted whatever happens.
in_root() {
  timeout 600 unshare --mount --fork sh -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" &&
      exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 MANPAGER=cat PAGER=cat DEBIAN_FRONTEND=noninteractive sh -c "cd /root && $*"
  ' sh "$work/root" "$@" </dev/null
}
files_of_the_system() { (cd "$work/root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./root -o -path ./var \) -prune -o \( -type f -o -type l \) -print | sort); }

in_root "apt-get update -qq" >/dev/null || { echo "apt-get update failed in the Debian root" >&2; exit 1; }
files_of_the_system > "$work/before"

while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "\$ $line"
  case "$line" in
    cpack\ *) (cd "$work/host" && timeout 300 $line >/dev/null 2>&1) ;;
    *apt-get\ install\ *)
      deb=${line##* ./}
      mkdir -p "$work/root/root/$(dirname "$deb")"
      cp "$work/host/$deb" "$work/root/root/$deb"
      in_root "$line" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
      in_root "dpkg -L dosintro" > "$work/ours"
      path=$(in_root "man -w dosintro")
      [ "$path" = /usr/share/man/man6/dosintro.6.gz ] || { echo "man -w dosintro: $path" >&2; exit 1; }
      in_root "runuser -u nobody -- dosintro --capture /tmp/installed.png --at 0.4" ||
        { echo "the installed dosintro made no capture as user nobody" >&2; exit 1; }
      timeout 60 "$build/src/player/dosintro" --capture "$work/built.png" --at 0.4
      cmp "$work/root/tmp/installed.png" "$work/built.png" ;;
    dosintro\ --version)
      said=$(in_root "$line")
      [ "$said" = "dosintro $version" ] || { echo "dosintro --version said: $said" >&2; exit 1; } ;;
    man\ dosintro)
      page=$(in_root "$line" 2>&1)
      printf '%s\n' "$page" | grep -q "dosintro .* an animated title screen" ||
        { printf 'man dosintro showed:\n%s\n' "$page" | head -n 5 >&2; exit 1; } ;;
    *) in_root "$line" >/dev/null ;;
  esac
done <<< "$lines"

[ -s "$work/ours" ] || { echo "the install lines never installed the package" >&2; exit 1; }
in_root "dpkg -s dosintro" >/dev/null 2>&1 && { echo "dosintro is still installed" >&2; exit 1; }
left=$(while IFS= read -r file; do
  if [ ! -d "$work/root$file" ] && { [ -e "$work/root$file" ] || [ -L "$work/root$file" ]; }; then
    echo "$file"
  fi
done < "$work/ours")
[ -z "$left" ] || { printf 'left behind after removal:\n%s\n' "$left" >&2; exit 1; }
gone=$(comm -23 "$work/before" <(files_of_the_system))
[ -z "$gone" ] || { printf "files of the system gone after removal:\n%s\n" "$gone" >&2; exit 1; }
echo "installed, played, found by man and removed cleanly on a standard Debian root"
