# Sourced by the source package's tests: a fresh Debian buildd root with only the source package's
# Build-Depends installed, and commands run in it.
# The bare root is made once with mmdebstrap from this machine's own apt sources and kept in
# BUILD_DIR/debian-buildd-root.tar; the root with the Build-Depends (apt-get build-dep of
# debian/control) in a second file named by debian/control's hash. Each run unpacks a fresh copy.

# in_root ROOT USER [NAME=VALUE...] -- COMMAND: runs COMMAND (a shell line) in ROOT as USER (a
# user id, or root) with only the environment given, with /proc and /dev there, in a mount
# namespace of its own so that nothing stays mounted whatever happens.
in_root() {
  local root=$1 user=$2
  shift 2
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  local as=()
  [ "$user" = root ] || as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
  timeout "${IN_ROOT_TIMEOUT:-1200}" unshare --mount --fork sh -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" && exec chroot "$root" "$@"
  ' sh "$root" "${as[@]}" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "${environment[@]}" sh -c "$*" </dev/null
}

# fresh_buildd_root SOURCE_DIR BUILD_DIR ROOT: ROOT, a fresh copy of the root with the
# Build-Depends.
fresh_buildd_root() {
  local source_dir=$1 build=$2 root=$3
  local base=$build/debian-buildd-root.tar
  local hash
  hash=$(sha256sum "$source_dir/debian/control" | cut -c1-16)
  local with_build_depends=$build/debian-buildd-root-$hash.tar
  if [ ! -s "$with_build_depends" ]; then
    if [ ! -s "$base" ]; then
      local sources
      sources=$(ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1)
      [ -n "$sources" ] || { echo "no apt sources on this machine to make the Debian root from" >&2; return 1; }
      echo "making the Debian buildd root (once, kept in $base)"
      timeout 900 mmdebstrap --quiet --variant=buildd bookworm "${base%.tar}.partial.tar" "$sources" ||
        { echo "mmdebstrap could not make the Debian buildd root" >&2; rm -f "${base%.tar}.partial.tar"; return 1; }
      mv "${base%.tar}.partial.tar" "$base"
    fi
    echo "installing the Build-Depends in the buildd root (once, kept in $with_build_depends)"
    unpack_root "$base" "$root"
    mkdir -p "$root/tmp/control/debian"
    cp "$source_dir/debian/control" "$source_dir/debian/changelog" "$root/tmp/control/debian/"
    in_root "$root" root -- "apt-get update -qq && cd /tmp/control &&
      apt-get build-dep -y -qq --no-install-recommends ./ && apt-get clean" > "$root.log" 2>&1 ||
      { tail -n 20 "$root.log" >&2; echo "apt-get build-dep failed in the buildd root" >&2; return 1; }
    rm -rf "$root/tmp/control"
    # A root of another debian/control is of no more use.
    rm -f "$build"/debian-buildd-root-*.tar
    tar -cf "$with_build_depends.partial" -C "$root" --numeric-owner . &&
      mv "$with_build_depends.partial" "$with_build_depends"
  fi
  unpack_root "$with_build_depends" "$root"
}

unpack_root() {
  rm -rf "$2" && mkdir -p "$2"
  tar -xf "$1" -C "$2" --numeric-owner
  cp /etc/resolv.conf "$2/etc/resolv.conf" 2>/dev/null || true
}

# copy_source SOURCE_DIR TARGET: the source tree as the repository has it (the files git tracks,
# as they are now), or the whole tree but build trees where it is no checkout.
copy_source() {
  mkdir -p "$2"
  if git -C "$1" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$1" && git ls-files -z | tar --null -cf - -T -) | tar -xf - -C "$2"
  else
    tar -cf - -C "$1" --exclude='./build*' --exclude=./.git . | tar -xf - -C "$2"
  fi
}
