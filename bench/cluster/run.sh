#!/usr/bin/env bash
# The engine on a one-node SLURM cluster (scripts/slurm-cluster.sh) beside
# local mode: wall time on the small demo study (8 mm voxels, 8 atlases,
# 4 targets) and the scheduler's overhead per task; at 1,000 targets (hard
# links to one small image) the time to check the study and submit, and
# the engine's cost while it follows the waiting job: squeue calls and file
# system calls per minute; in the full run also the wall time of all 1,000
# tasks beside local mode; then the seconds that one target takes in the
# one-target mode that every task runs, at 2 mm and 1 mm, and the targets
# per hour that one node handles from them.
#
#   bench/cluster/run.sh           the figures, in build-bench/ (Release)
#   bench/cluster/run.sh --short   one run of each on the small study only
#
# QUILOR_BENCH_BUILD names another build folder. Without SLURM installed
# the benchmark says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."

mode=full
case "${1:-}" in
  --short) mode=short ;;
  --full | "") ;;
  *)
    echo "usage: $0 [--short|--full]" >&2
    exit 2
    ;;
esac
if ! command -v sbatch >/dev/null || ! command -v slurmctld >/dev/null; then
  echo "cluster: SLURM is not installed (scripts/install-deps.sh); skipped"
  exit 0
fi

if [ "$mode" = short ]; then
  build=${QUILOR_BENCH_BUILD:-build}
  runs=1
else
  build=${QUILOR_BENCH_BUILD:-build-bench}
  runs=5
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target QUILOR_command QUILOR_demo_study \
  quilor_cluster_bench_study >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/quilor-cluster-bench-XXXXXX")
cleanup() {
  scripts/slurm-cluster.sh stop "$work/cluster" || true
  rm -rf "$work"
}
trap cleanup EXIT
scripts/slurm-cluster.sh start "$work/cluster" >/dev/null
export SLURM_CONF="$work/cluster/slurm.conf"

mkdir -p "$work/local" "$work/slurm"
cp "$build/bin/QUILOR_command.exe" "$work/local/"
cp "$build/bin/QUILOR_command.exe" "$work/slurm/"
echo "scheduler = slurm" >"$work/slurm/QUILOR_command.conf"

# Prints the seconds that the command takes (its output goes to $work/log).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/log" 2>&1 || {
    echo "cluster: failed: $*" >&2
    cat "$work/log" >&2
    exit 1
  }
  end=$(date +%s.%N)
  calc "$end - $start"
}

# Prints the value of an arithmetic expression.
calc() {
  awk "BEGIN { print $1 }"
}

# Prints the median of its arguments.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

"$build/bin/QUILOR_demo_study" "$work/small" --small 2>/dev/null
# Eight of the demo's ten atlases serve as atlases here; the labels of the
# other two move away, since the engine never replaces labels it did not
# write, so that those images are segmented as targets.
mkdir "$work/small/atlas-labels"
mv "$work/small"/09_seg_000.* "$work/small"/10_seg_000.* "$work/small/atlas-labels/"
targets=4
local_times=()
slurm_times=()
for ((run = 0; run < runs; run++)); do
  local_times+=("$(seconds "$work/local/QUILOR_command.exe" "$work/small/ids.txt" 8)")
  slurm_times+=("$(seconds "$work/slurm/QUILOR_command.exe" "$work/small/ids.txt" 8)")
done
local_wall=$(median "${local_times[@]}")
slurm_wall=$(median "${slurm_times[@]}")
printf 'cluster: small study (%d targets, 8 mm, median of %d): local %.2f s, slurm %.2f s on the one-node cluster, ratio %.1f\n' \
  "$targets" "$runs" "$local_wall" "$slurm_wall" "$(calc "$slurm_wall / $local_wall")"
printf 'cluster: scheduler overhead %.2f s per task ((slurm - local) / targets)\n' \
  "$(calc "($slurm_wall - $local_wall) / $targets")"

# A study of the demo's 8 atlases and 1,000 targets, each a hard link to
# the pair of image 09.
big="$work/big"
"$build/bin/QUILOR_demo_study" "$big" --small 2>/dev/null
head -c 24 "$big/ids.txt" >"$big/ids.new"
count=0
for first in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d e f; do
  for second in 0 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k l m n o p q r s t u v w x y; do
    [ "$count" -lt 1000 ] || break
    ln "$big/09_cbq_000.hdr" "$big/$first${second}_cbq_000.hdr"
    ln "$big/09_cbq_000.img" "$big/$first${second}_cbq_000.img"
    echo "$first$second" >>"$big/ids.new"
    count=$((count + 1))
  done
done
mv "$big/ids.new" "$big/ids.txt"
[ "$count" = 1000 ] || { echo "cluster: the study has $count targets, not 1000" >&2; exit 1; }

mkdir -p "$work/detach" "$work/shims"
cp "$build/bin/QUILOR_command.exe" "$work/detach/"
printf 'scheduler = slurm\ndetach = yes\nsbatch_options = --hold\n' >"$work/detach/QUILOR_command.conf"
submit=$(seconds "$work/detach/QUILOR_command.exe" "$big/ids.txt" 8)
job=$(sed -n 's/.*submitted as SLURM job \([0-9]*\) .*/\1/p' "$work/log")
printf 'cluster: 1000 targets: checked and submitted (detach = yes) in %.2f s\n' "$submit"

# The follower of the held job, for a while: its squeue calls, counted by a
# shim on PATH, and its own file system calls, counted by strace.
real_squeue=$(command -v squeue)
printf '#!/bin/sh\necho >>"%s"\nexec "%s" "$@"\n' "$work/squeue-calls" "$real_squeue" >"$work/shims/squeue"
chmod +x "$work/shims/squeue"
: >"$work/squeue-calls"
follow=30
[ "$mode" = short ] && follow=20
PATH="$work/shims:$PATH" "$work/slurm/QUILOR_command.exe" "$big/ids.txt" 8 >/dev/null 2>&1 &
follower=$!
sleep 2
: >"$work/squeue-calls"
if command -v strace >/dev/null; then
  timeout -s INT "$follow" strace -c -o "$work/strace" -p "$follower" \
    -e trace=openat,getdents64,read,newfstatat,statfs >/dev/null 2>&1 || true
  calls=$(awk '$NF ~ /^(openat|getdents64|read|newfstatat|statfs)$/ { n += $4 } END { print n + 0 }' "$work/strace")
else
  sleep "$follow"
  calls=nan
fi
squeues=$(wc -l <"$work/squeue-calls")
printf 'cluster: 1000 waiting tasks followed for %d s: %.0f squeue calls per minute, %.0f file system calls per minute (openat, getdents64, read, stat)\n' \
  "$follow" "$(calc "$squeues * 60 / $follow")" "$(calc "$calls * 60 / $follow")"
kill -INT "$follower" 2>/dev/null || true
wait "$follower" 2>/dev/null || true
scancel "$job" 2>/dev/null || true

if [ "$mode" = short ]; then
  exit 0
fi

# All 1,000 tasks run, beside local mode, with majority voting (a fraction
# of a second per target), so that the scheduler's share shows. The
# overhead is in core-seconds per task: the cluster's wall time times the
# node's cores, less the local run's time, over the tasks.
mkdir -p "$work/local-fast" "$work/slurm-fast"
cp "$build/bin/QUILOR_command.exe" "$work/local-fast/"
cp "$build/bin/QUILOR_command.exe" "$work/slurm-fast/"
printf 'registration = none\nmethod = majority\n' >"$work/local-fast/QUILOR_command.conf"
printf 'registration = none\nmethod = majority\nscheduler = slurm\n' >"$work/slurm-fast/QUILOR_command.conf"
rm -rf "$big/.quilor-jobs"
big_local=$(seconds "$work/local-fast/QUILOR_command.exe" "$big/ids.txt" 8)
rm -f "$big"/[A-Za-f]?_seg_000.*
rm -rf "$big/.quilor-jobs" "$big/qc"
big_slurm=$(seconds "$work/slurm-fast/QUILOR_command.exe" "$big/ids.txt" 8)
printf 'cluster: 1000 targets, majority voting: local %.1f s, slurm %.1f s on the one-node cluster (%d cores); overhead %.2f core-seconds per task\n' \
  "$big_local" "$big_slurm" "$(nproc)" "$(calc "($big_slurm * $(nproc) - $big_local) / 1000")"
rm -rf "$big"

cores=$(nproc)
for size in 2 1; do
  study="$work/study-$size"
  "$build/bench/cluster/quilor_cluster_bench_study" "$study" "$size" 12 10
  times=()
  for ((run = 0; run < 3; run++)); do
    times+=("$(seconds "$work/local/QUILOR_command.exe" "$study/ids.txt" 10 --target 11)")
  done
  per=$(median "${times[@]}")
  printf 'cluster: one target at %d mm, 10 atlases, patch fusion, %d cores (median of 3): %.1f s; %.0f targets per hour per node\n' \
    "$size" "$cores" "$per" "$(calc "3600 / $per")"
  rm -rf "$study"
done
