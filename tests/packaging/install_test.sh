#!/usr/bin/env bash
# The package as a user gets it. Its files validate where they are installed (the AppStream
# metadata with its desktop entries and icons); apt installs it with its dependencies; the
# installed programs run (plimtone-render renders the bytes the build tree's renders, an
# ordinary user's tonekiln-convert writes into that user's rom folder, the desktop programs
# start); apt purge leaves none of its files. The package is installed on this machine and
# purged again whatever happens, so this runs only as root and only where no plimtone
# package is installed already.
# Usage: install_test.sh PACKAGE.deb [REFERENCE_PLIMTONE_RENDER]
set -euo pipefail
deb=$(realpath "$1")
reference=${2:-}
top=$(cd "$(dirname "$0")/../.." && pwd)

if [[ $(id -u) -ne 0 ]]; then
  echo "install_test: installing a package needs root; skipped" >&2
  exit 0
fi
if dpkg-query -W -f='${Status}' plimtone 2>/dev/null | grep -q 'installed'; then
  echo "install_test: a plimtone package is installed already; it is left alone, the test" \
    "cannot run here" >&2
  exit 1
fi

work=$(mktemp -d /tmp/plimtone-install-test.XXXXXX)
chmod 755 "$work" # the ordinary user below works in it
installed=0
# apt's output goes to a log, shown when apt fails.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
}
cleanup() {
  if [[ $installed == 1 ]]; then
    apt_get purge plimtone || echo "install_test: could not purge plimtone" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

echo "-- the installed tree validates"
dpkg-deb -x "$deb" "$work/root"
# The only remark allowed is the one on the ids' top-level domain ("example"), which
# appstreamcli does not know (see packaging/metainfo).
tree=$(appstreamcli validate-tree --no-net --no-color "$work/root" 2>&1) || fail "validate-tree: $tree"
remarks=$(grep -E '^ *[EWI]: ' <<<"$tree" | grep -v ': cid-maybe-not-rdns ' || true)
[[ -z $remarks ]] || fail "appstreamcli validate-tree remarks: $remarks"
desktop-file-validate "$work/root"/usr/share/applications/*.desktop || fail "desktop entries"
rm -rf "$work/root"

echo "-- apt install"
apt_get install "$deb"
installed=1
mapfile -t owned < <(dpkg-query -L plimtone)
for program in plimtone plimtone-render tonekiln tonekiln-convert; do
  [[ $(command -v "$program") == /usr/bin/$program ]] || fail "$program is not in /usr/bin"
done
missing=$(ldd /usr/libexec/plimtone/plimtone /usr/bin/plimtone-render /usr/bin/tonekiln \
  /usr/bin/tonekiln-convert |
  grep 'not found' || true)
[[ -z $missing ]] || fail "libraries not found: $missing"
# The MIME type is registered through the shared-mime-info trigger.
[[ -f /usr/share/mime/application/x-plimtone.xml ]] || fail "the MIME type is not registered"
[[ $(man -w plimtone-render) == /usr/share/man/man1/plimtone-render.1.gz ]] ||
  fail "man plimtone-render does not find the page"
(
  source /usr/share/bash-completion/bash_completion
  __load_completion tonekiln-convert && complete -p tonekiln-convert | grep -q _tonekiln_convert
) || fail "bash does not load the completion of tonekiln-convert"

echo "-- the installed programs run"
# A private home, data, settings and temporary folder, owned by the user who runs them.
home=$work/home
mkdir -p "$home"
run_as() {
  local user=$1
  shift
  local -a as=()
  [[ $user == root ]] || as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home" \
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen "${as[@]}" "$@")
}
version=$(run_as root plimtone-render --version) || fail "plimtone-render --version"
[[ $version == "plimtone-render "[0-9]* ]] || fail "plimtone-render --version said '$version'"
run_as root plimtone-render --seed 1 -o "$home/reset.wav" || fail "plimtone-render"
# Another format loads libsndfile and libsoxr by name: the package depends on them.
run_as root plimtone-render --seed 1 --rate 22050 -o "$home/reset.ogg" &&
  [[ $(head -c 4 "$home/reset.ogg") == OggS ]] || fail "plimtone-render cannot write Ogg Vorbis"
if [[ -n $reference ]]; then
  run_as root "$(realpath "$reference")" --seed 1 -o "$home/reference.wav" &&
    cmp -s "$home/reset.wav" "$home/reference.wav" ||
    fail "the installed plimtone-render renders other bytes than $reference"
fi

# An ordinary user's tonekiln-convert cannot write beside /usr/bin: the ROM goes into the
# user's own rom folder.
cp "$top/fuzz/samples/corpus/wave_header/ok_canonical.wav" "$home/tone.wav"
chown -R nobody:nogroup "$home"
said=$(run_as nobody tonekiln-convert "$home/tone.wav" 2>&1) || fail "tonekiln-convert: $said"
[[ -f $home/data/plimtone/rom/tone.rom ]] || fail "no ROM in the user's rom folder ($said)"
[[ ! -e $home/tone.rom ]] || fail "the ROM was written beside the WAV file"

# The desktop programs start and keep running until they are stopped.
for program in plimtone tonekiln; do
  status=0
  run_as nobody timeout 5 "$program" >"$work/$program.log" 2>&1 || status=$?
  [[ $status == 124 ]] || fail "$program ended with status $status: $(cat "$work/$program.log")"
done

echo "-- apt purge"
apt_get purge plimtone
installed=0
for path in "${owned[@]}"; do
  [[ $path == /. ]] && continue
  if [[ -e $path || -L $path ]]; then
    # A folder other packages share stays.
    [[ -d $path && ! -L $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    fail "$path is still there after apt purge"
  fi
done
[[ ! -e /usr/share/mime/application/x-plimtone.xml ]] || fail "the MIME type stays registered"

if ((failures > 0)); then
  echo "install_test: $failures failure(s)" >&2
  exit 1
fi
echo "install_test: installed, ran and purged cleanly"
