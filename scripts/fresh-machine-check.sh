#!/usr/bin/env bash
# The README's two commands as a new user runs them: on a minimal Debian 12 root made with
# debootstrap from this machine's apt sources, as root with a clean environment, in a clone of
# the current commit, `bash scripts/demo.sh` and then `bash scripts/test.sh` must pass.
#   bash scripts/fresh-machine-check.sh
# The bare root is made once and kept as a tarball in ROKUSHO_FRESH_CACHE (default
# rokusho-fresh-root in XDG_CACHE_HOME or ~/.cache), made anew when a month old; every run
# unpacks it afresh, so each starts from the same clean system. Needs root: debootstrap,
# mounts and chroot.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm
cache=${ROKUSHO_FRESH_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/rokusho-fresh-root}
base="$cache/$suite-minbase.tar"

say() { echo "fresh-machine-check: $*"; }

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    exec sudo bash "$0" "$@"
  fi
  say "needs root (debootstrap, mounts, chroot); run it as root" >&2
  exit 1
fi
bash "$here/scripts/install-deps.sh" fresh-check

# apt_entries: "URI SUITE COMPONENTS..." for each enabled deb entry of the apt sources, in
# both formats: one-line (sources.list, *.list) and deb822 (*.sources).
apt_entries() {
  local lists=() sources=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && lists+=("$f")
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sources+=("$f")
  done
  [ ${#lists[@]} -eq 0 ] || awk '
    { sub(/#.*/, "") }
    $1 == "deb" {
      sub(/^[ \t]*deb[ \t]+/, "")
      if (substr($0, 1, 1) == "[") sub(/^\[[^]]*\][ \t]*/, "")
      print
    }' "${lists[@]}"
  [ ${#sources[@]} -eq 0 ] || awk '
    function flush(  nu, ns, u, s, i, j) {
      if (f["types"] ~ /(^|[ \t])deb([ \t]|$)/ && f["enabled"] !~ /^[ \t]*[Nn][Oo][ \t]*$/) {
        nu = split(f["uris"], u); ns = split(f["suites"], s)
        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j], f["components"]
      }
      split("", f)
      last = ""
    }
    FNR == 1 { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (last != "") f[last] = f[last] " " $0; next }
    {
      last = tolower(substr($0, 1, index($0, ":") - 1))
      f[last] = substr($0, index($0, ":") + 1)
    }
    END { flush() }' "${sources[@]}"
}

entries=$(apt_entries)
mirror=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$entries")
if [ -z "$mirror" ]; then
  # Another release here: its mirror serves this one too.
  mirror=$(awk '$2 !~ /-/ { print $1; exit }' <<<"$entries")
fi
if [ -z "$mirror" ]; then
  say "no Debian mirror in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
  exit 1
fi
root_sources=$(awk -v s="$suite" '$2 == s || index($2, s "-") == 1 { print "deb " $0 }' <<<"$entries")
[ -n "$root_sources" ] || root_sources="deb $mirror $suite main
deb $mirror $suite-updates main"
proxy=$(apt-config dump --format '%v%n' Acquire::http::Proxy 2>/dev/null || true)
proxy=${proxy:-${http_proxy:-}}

work=$(mktemp -d "${TMPDIR:-/tmp}/rokusho-fresh.XXXXXX")
cleanup() {
  # The mounts live in a namespace of their own and went with it; never cross into another
  # file system all the same.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ ! -f "$base" ] || [ -n "$(find "$base" -mtime +30)" ]; then
  say "making a bare $suite root from $mirror (once; kept in $cache)"
  mkdir -p "$cache"
  include=()
  [ "${mirror#https:}" = "$mirror" ] || include=(--include=ca-certificates)
  if ! http_proxy=$proxy debootstrap --variant=minbase "${include[@]}" "$suite" \
    "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -40 "$work/debootstrap.log"
    say "debootstrap failed" >&2
    exit 1
  fi
  new=$(mktemp "$base.XXXXXX")
  tar --numeric-owner -C "$work/base" -cf "$new" .
  mv "$new" "$base"
  rm -rf --one-file-system "$work/base"
fi

root="$work/root"
mkdir "$root"
tar --numeric-owner -C "$root" -xf "$base"
printf '%s\n' "$root_sources" >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
[ -z "$proxy" ] || printf 'Acquire::http::Proxy "%s";\n' "$proxy" >"$root/etc/apt/apt.conf.d/80proxy"

commit=$(git -C "$here" rev-parse HEAD)
git clone --quiet --no-checkout "$here" "$root/root/rokusho"
git -C "$root/root/rokusho" checkout --quiet --detach "$commit"
say "commit $(git -C "$here" rev-parse --short HEAD) on a new $suite root"

# in_root LOG COMMAND: COMMAND run in the clone by a login-less root shell with a clean
# environment, in a mount and process namespace of its own, so that nothing it mounts or
# starts outlives it.
in_root() {
  local log=$1 command=$2
  # shellcheck disable=SC2016
  unshare --mount --pid --fork --propagation private bash -c '
    set -e
    root=$1
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    exec chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root TERM="$3" bash -c "cd /root/rokusho && $2"' \
    in-root "$root" "$command" "${TERM:-dumb}" >"$log" 2>&1 </dev/null
}

for command in "bash scripts/demo.sh" "bash scripts/test.sh"; do
  started=$(date +%s)
  log="$work/${command##*/}.log"
  if ! in_root "$log" "$command"; then
    tail -n 80 "$log"
    say "'$command' failed on a new $suite root" >&2
    exit 1
  fi
  say "'$command' passed ($(($(date +%s) - started))s)"
done
grep -E 'tests passed|tests failed' "$log" | tail -n 1
