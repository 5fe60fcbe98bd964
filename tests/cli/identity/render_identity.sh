#!/usr/bin/env bash
# Renders a fixed set of patches with plimtone-render in every way the program offers (one
# patch per run at several MaxSize values, a whole batch in one run with and without the
# parallel workers, sample sources from ROM and WAV files) and prints a SHA-256 line for each
# WAV file, int32 dump and exit status. The output of today's program is stored beside this
# script; a change that alters one byte of any sound shows as a differing line.
#   render_identity.sh hashes PLIMTONE_RENDER [JOBS...]    print the hashes
#   render_identity.sh check PLIMTONE_RENDER HASHFILE [JOBS...]
# JOBS are the -j values the batch runs with (default: none, then 1 and 2 when the program
# knows -j); every one of them must give the stored batch hashes.
set -euo pipefail
mode=$1
bin=$(realpath "$2")
shift 2
hashfile=
if [[ $mode == check ]]; then
  hashfile=$(realpath "$1")
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
count=${PLIM_IDENTITY_PATCHES:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No settings profile, and no rom folder of the user's: a run without --rom-dir looks for its
# ROMs beside the program only.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TMPDIR=$work

# A fixed list, so that inputs later added to the fuzz corpora do not change the stored set.
corpus=()
while read -r f; do
  [[ -z $f || $f == \#* ]] && continue
  cp "$top/$f" "$work/"
  corpus+=("$(basename "$f")")
done <"$here/corpus.txt"
python3 "$here/make_patches.py" "$work/p" "$count" "${corpus[@]}"
cp "${corpus[@]/#/$work/}" "$work/p/"
roms=$top/fuzz/samples/corpus/sample_rom
wave1=$top/fuzz/samples/corpus/wave_header/ok_ramp.wav
wave2=$top/fuzz/samples/corpus/wave_header/ok_canonical.wav
cd "$work/p"
mkdir -p "$work/out"

# One patch per run; the status goes beside the files.
one() {
  local dir=$1 patch=$2
  shift 2
  mkdir -p "$work/out/$dir"
  local base=${patch%.pl2}
  local status=0
  "$bin" --seed 1 -o "$work/out/$dir/$base.wav" --dump-int32 "$work/out/$dir/$base.int32" \
    "$@" "$patch" >/dev/null 2>&1 || status=$?
  echo "$status" >"$work/out/$dir/$base.status"
}

for size in 441000 1000 3 2 1; do
  for patch in "${corpus[@]}"; do
    one "corpus-$size" "$patch" --max-size "$size"
  done
done
one every every10s.pl2
# The batch below renders every patch; one run per patch for the first ones.
for ((i = 0; i < count && i < 120; ++i)); do
  one single r$(printf %03d "$i").pl2 --max-size 44100
done
for ((i = 0; i < count && i < 40; ++i)); do
  one sources r$(printf %03d "$i").pl2 --max-size 44100 --rom-dir "$roms" \
    --wave1 "$wave1" --wave2 "$wave2"
done

# The whole batch in one run, sharing the run's state; once per -j value asked for.
mapfile -t order <batch-order.txt
batch() {
  local dir=$1
  shift
  mkdir -p "$work/out/$dir/wav" "$work/out/$dir/dump"
  local status=0
  "$bin" --seed 1 --max-size 44100 --rom-dir "$roms" --wave1 "$wave1" --wave2 "$wave2" \
    -o "$work/out/$dir/wav" --dump-int32 "$work/out/$dir/dump" "$@" "${order[@]}" \
    >/dev/null 2>"$work/stderr-$dir.txt" || status=$?
  echo "$status" >"$work/out/$dir/status"
}
jobs=("$@")
if [[ ${#jobs[@]} -eq 0 ]] && "$bin" --help | grep -q -- '-j, --jobs'; then
  jobs=(1 2)
fi
if [[ ${#jobs[@]} -eq 0 ]]; then
  batch batch
else
  for j in "${jobs[@]}"; do
    batch "batch-j$j" -j "$j"
    if [[ $j != "${jobs[0]}" ]] &&
      ! cmp -s "$work/stderr-batch-j${jobs[0]}.txt" "$work/stderr-batch-j$j.txt"; then
      echo "messages of -j ${jobs[0]} and -j $j differ" >&2
      diff "$work/stderr-batch-j${jobs[0]}.txt" "$work/stderr-batch-j$j.txt" >&2 || true
      exit 1
    fi
  done
fi

# Batch runs print under the one name "batch", whatever -j they ran with.
hashes() {
  cd "$work/out"
  find . -type f | LC_ALL=C sort | while read -r f; do
    echo "$(sha256sum <"$f" | cut -d' ' -f1)  $(echo "${f#./}" | sed -E 's#^batch-j[0-9]+/#batch/#')"
  done
}

# Lines sorted by file name.
by_name() { LC_ALL=C sort -k2 -u; }
if [[ $mode == hashes ]]; then
  hashes | by_name
  exit 0
fi
failed=0
if ! diff <(grep -v '  batch/' "$hashfile" | by_name) \
  <(hashes | grep -v '  batch/' | by_name) >"$work/diff-single.txt"; then
  echo "rendered output differs from the stored output:" >&2
  head -40 "$work/diff-single.txt" >&2
  failed=1
fi
# Each batch run separately against the stored batch.
for dir in "$work"/out/batch*; do
  name=$(basename "$dir")
  if ! diff <(grep '  batch/' "$hashfile" | by_name) \
    <(cd "$dir" && find . -type f | while read -r f; do
      echo "$(sha256sum <"$f" | cut -d' ' -f1)  batch/${f#./}"
    done | by_name) >"$work/diff-$name.txt"; then
    echo "$name differs from the stored output:" >&2
    head -20 "$work/diff-$name.txt" >&2
    failed=1
  fi
done
[[ $failed == 0 ]] || exit 1
echo "identical: $(wc -l <"$hashfile") files"
