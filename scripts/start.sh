#!/usr/bin/env bash
# Installs what is missing, builds the program and the engine, makes the
# demo study when it is missing, and starts the program in the study's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target QUILOR_GUI_main QUILOR_command QUILOR_demo_study

study="$root/demo-study"
if [ ! -f "$study/ids.txt" ]; then
  echo "Making the demo study in $study"
  "$root/build/bin/QUILOR_demo_study" "$study"
fi

cd "$study"
exec "$root/build/bin/QUILOR_GUI_main" "$@"
