#!/bin/sh
# Runs a libFuzzer target for a while from the seed inputs, collecting what it
# finds in a scratch directory that is removed afterwards.
# Usage: run-fuzzer.sh FUZZER SEED_DIR SECONDS [LIBFUZZER_OPTION...]
set -eu
fuzzer=$1 seeds=$2 seconds=$3
shift 3
corpus=$(mktemp -d "${TMPDIR:-/tmp}/quilor-fuzz-XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cd "$corpus"
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$@" "$corpus" "$seeds"
