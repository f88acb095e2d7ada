#!/usr/bin/env bash
# Runs the given command with a display. When DISPLAY is unset, starts Xvfb
# on a display number that the server itself chooses, with an authority file
# of its own, and stops it after.
set -euo pipefail

if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

authdir=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$authdir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# One cookie for any display number (family and number left empty), since
# the number is known only once the server runs.
export XAUTHORITY="$authdir/Xauthority"
touch "$XAUTHORITY"
printf 'ffff 0000  0000  0012 %s 0010 %s\n' \
  "$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')" "$(mcookie)" |
  xauth -q -f "$XAUTHORITY" nmerge -

# The server takes the first display whose lock it can get, and writes its
# number to the pipe once it accepts connections.
mkfifo "$authdir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  -auth "$XAUTHORITY" 3>"$authdir/displayfd" >"$authdir/xvfb.log" 2>&1 &
xvfb_pid=$!

n=
read -r -t 60 n <"$authdir/displayfd" || true
if [ -z "$n" ]; then
  cat "$authdir/xvfb.log" >&2
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$n"
if ! xdpyinfo >/dev/null 2>"$authdir/xdpyinfo.log"; then
  cat "$authdir/xvfb.log" "$authdir/xdpyinfo.log" >&2
  echo "Xvfb on $DISPLAY does not answer" >&2
  exit 1
fi

set +e
"$@"
rc=$?
exit $rc
