#!/usr/bin/env bash
# The AppStream metadata validates without a network, and says everything a software centre
# shows: appstreamcli's errors, warnings and remarks all fail the check, but for the one
# remark the project cannot avoid (cid-maybe-not-rdns: the ids are the reserved domain
# vantrel.example reversed, and appstreamcli does not know "example" as a top-level domain).
# Pedantic notes are left to taste.
# Usage: appstream_test.sh METAINFO.xml ...
set -uo pipefail
output=$(appstreamcli validate --no-net --pedantic --no-color "$@" 2>&1)
status=$?
echo "$output"
remarks=$(grep -E '^ *[EWI]: ' <<<"$output" | grep -v ': cid-maybe-not-rdns ')
if [[ -n $remarks ]]; then
    echo "FAIL: appstreamcli remarks on the metadata:"
    echo "$remarks"
    exit 1
fi
if ((status != 0)); then
    echo "FAIL: appstreamcli validate exited with $status"
    exit 1
fi
