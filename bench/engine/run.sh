#!/usr/bin/env bash
# Installs ITK (a benchmark-only dependency) when it is missing, builds the
# engine benchmark and the demo study generator in build-bench/ (or in
# $QUILOR_BENCH_BUILD), makes the demo study there and runs the benchmark
# on it. Extra arguments go to the benchmark: [atlas count] [repeats].
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! dpkg-query -W -f='${Status}' libinsighttoolkit5-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing libinsighttoolkit5-dev for the benchmark"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends libinsighttoolkit5-dev </dev/null
fi

build=${QUILOR_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target engine_benchmark QUILOR_demo_study

study="$build/demo-study"
"$build/bin/QUILOR_demo_study" "$study"
"$build/bench/engine/engine_benchmark" "$study" "$@"
