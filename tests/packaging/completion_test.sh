#!/usr/bin/env bash
# The bash completion of plimtone-render and tonekiln-convert, run as bash runs it on Tab:
# each case is a command line (the cursor at its end) and the words offered.
# Usage: completion_test.sh COMPLETION_FILE PROGRAM_FOLDER
set -uo pipefail
completion=$1
programs=$(cd "$2" && pwd)

source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files/sub" "$scratch/fake" "$scratch/failing"
touch "$scratch/files/"{a.pl2,B.PL2,c.wav,d.WAV,e.rom,notes.txt}
# A plimtone-render that lists categories (an id and a title on each line), and one that
# cannot.
cat >"$scratch/fake/plimtone-render" <<'FAKE'
#!/bin/sh
[ "$1" = --list-categories ] || exit 2
printf 'laser  Laser shots\ncoin   Coins and pick-ups\n\nexplosion\n'
FAKE
cat >"$scratch/failing/plimtone-render" <<'FAKE'
#!/bin/sh
echo "laser"
echo "plimtone-render: unknown option $1" >&2
exit 2
FAKE
chmod +x "$scratch/fake/plimtone-render" "$scratch/failing/plimtone-render"
cd "$scratch/files" || exit 1

failures=0

# Completes the command line $2 (words separated by single spaces; a trailing space starts a
# new word) with PATH starting at $1, and prints the offered words sorted, on one line.
complete_line() {
    local path=$1 line=$2
    local -a comp_words
    read -ra comp_words <<<"$line"
    [[ $line == *" " ]] && comp_words+=("")
    local function
    case ${comp_words[0]} in
        plimtone-render) function=_plimtone_render ;;
        tonekiln-convert) function=_tonekiln_convert ;;
    esac
    (
        PATH=$path:$PATH
        COMP_WORDS=("${comp_words[@]}")
        COMP_CWORD=$((${#comp_words[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        COMPREPLY=()
        local cur=${COMP_WORDS[COMP_CWORD]} prev=""
        ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
        "$function" "${COMP_WORDS[0]}" "$cur" "$prev" 2>/dev/null
        printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
    )
}

check() {
    local path=$1 line=$2 expected=$3
    local got
    got=$(complete_line "$path" "$line")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line' offered '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

# Every option in $3 is offered for the line $2, and nothing offered is missing from the
# program's --help.
check_options() {
    local path=$1 line=$2 expected=$3
    local got word help
    got=" $(complete_line "$path" "$line") "
    help=$(PATH=$path:$PATH ${line%% *} --help)
    for word in $expected; do
        if [[ $got != *" $word "* ]]; then
            echo "FAIL: '$line' did not offer $word (offered:$got)"
            failures=$((failures + 1))
        fi
    done
    for word in $got; do
        if ! grep -qE -- "(^|[ ,])$word([ ,=]|$)" <<<"$help"; then
            echo "FAIL: '$line' offered $word, which --help does not list"
            failures=$((failures + 1))
        fi
    done
}

render_options="-o --output --max-size --general-pitch --rom-dir --wave1 --wave2 --seed
  --dump-int32 --format --rate --bits --peak --trim -j --jobs --amount -h --help --version"
convert_options="-o --output --no-trim -h --help --version"

while IFS='|' read -r path line expected; do
    [[ -z $line ]] && continue
    check "$path" "$line" "$expected"
done <<EOF_CASES
$programs|plimtone-render |B.PL2 a.pl2 sub
$programs|plimtone-render a.pl2 |B.PL2 a.pl2 sub
$programs|plimtone-render -- |B.PL2 a.pl2 sub
$programs|plimtone-render a|a.pl2
$programs|plimtone-render --rom-dir |sub
$programs|plimtone-render --wave1 |c.wav d.WAV sub
$programs|plimtone-render --wave2 |c.wav d.WAV sub
$programs|plimtone-render --wave2=|c.wav d.WAV sub
$programs|plimtone-render -o |B.PL2 a.pl2 c.wav d.WAV e.rom notes.txt sub
$programs|plimtone-render --dump-int32 |B.PL2 a.pl2 c.wav d.WAV e.rom notes.txt sub
$programs|plimtone-render --seed |
$programs|plimtone-render -j |
$programs|plimtone-render --max-si|--max-size
$programs|plimtone-render --format |flac ogg opus wav
$programs|plimtone-render --format=o|ogg opus
$programs|plimtone-render --rate |11025 22050 44100 48000
$programs|plimtone-render --bits 3|32f
$programs|plimtone-render --peak |
$scratch/fake|plimtone-render --category |coin explosion laser
$scratch/fake|plimtone-render --category l|laser
$scratch/fake|plimtone-render --category=c|coin
$scratch/failing|plimtone-render --category |
$programs|plimtone-render --vary 3 --amount |little more
$programs|plimtone-render --amount m|more
$programs|tonekiln-convert |c.wav d.WAV sub
$programs|tonekiln-convert c.wav -o |e.rom sub
$programs|tonekiln-convert c.wav --output=|e.rom sub
$programs|tonekiln-convert --no|--no-trim
EOF_CASES

check_options "$programs" "plimtone-render -" "$render_options"
check_options "$programs" "plimtone-render --" "$(tr ' ' '\n' <<<"$render_options" | grep -- '^--')"
check_options "$programs" "tonekiln-convert -" "$convert_options"

if ((failures > 0)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "every completion case passed"
