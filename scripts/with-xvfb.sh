#!/usr/bin/env bash
# Runs the given command with a display. When DISPLAY is unset, starts Xvfb
# on a free display number with its own authority file, and stops it after.
set -euo pipefail

if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

n=90
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do
  n=$((n + 1))
done

authdir=$(mktemp -d)
export XAUTHORITY="$authdir/Xauthority"
touch "$XAUTHORITY"
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add ":$n" . "$(mcookie)"

Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" >"$authdir/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$authdir"
}
trap cleanup EXIT

export DISPLAY=":$n"
for _ in $(seq 1 100); do
  if xdpyinfo >/dev/null 2>&1; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    cat "$authdir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done

set +e
"$@"
rc=$?
exit $rc
