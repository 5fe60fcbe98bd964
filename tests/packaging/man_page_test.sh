#!/usr/bin/env bash
# A manual page: it formats without a warning (as lintian formats it), has the sections a
# user looks for, and, given its program, lists in OPTIONS every option the program's --help
# prints.
# Usage: man_page_test.sh PAGE.1 [PROGRAM]
set -uo pipefail
page=$1
program=${2:-}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "formatting $page warns: $warnings"

# The page as a reader sees it, without hyphenation or justification.
text=$(env -u MAN_KEEP_FORMATTING LC_ALL=C.UTF-8 MANWIDTH=200 man --nh --nj -l "$page" 2>/dev/null)
[[ -n $text ]] || fail "$page formats to nothing"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES \
    "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "$page has no $section section"
done

if [[ -n $program ]]; then
    help=$("$program" --help) || fail "$program --help failed"
    options=$(grep -oE -- '(^|[[:space:],])--?[A-Za-z0-9][A-Za-z0-9-]*' <<<"$help" |
        sed 's/^[[:space:],]*//' | sort -u)
    [[ -n $options ]] || fail "$program --help lists no option"
    # The OPTIONS section: from its heading to the next heading.
    section=$(awk '/^OPTIONS$/ { on = 1; next } /^[A-Z][A-Z ]*$/ { on = 0 } on' <<<"$text")
    for option in $options; do
        grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" <<<"$section" ||
            fail "$program --help prints $option, which OPTIONS in $page does not describe"
    done
fi

if ((failures > 0)); then
    echo "$failures problem(s) in $page"
    exit 1
fi
echo "$page: formats cleanly${program:+, describes every option of $program --help}"
