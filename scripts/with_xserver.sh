#!/usr/bin/env bash
# Runs a command on an X server of its own and passes its exit status on.
#   with_xserver.sh [-s "<Xvfb arguments>"] <command> [arguments...]
# The server chooses a free display itself (-displayfd) and holds it from the moment it takes it.  `xvfb-run -a`
# instead looks for a free number first and starts the server after; two runs starting together (two test trees
# on one machine) can pick the same number, and the second then runs its command on the first one's server and
# loses it when that run ends: a program under test that shows no window and has quit.  -noreset: by default the
# server resets when its last client leaves, and a program that connects during the reset (the next start of a
# test that starts the program twice) fails with "could not connect to display".
set -uo pipefail

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args="$2"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-s \"<Xvfb arguments>\"] <command> [arguments...]" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/with_xserver.XXXXXX") || exit 1
server=""
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The display number arrives on the pipe when the server accepts connections.
mkfifo "$work/display"
# shellcheck disable=SC2086  # the server's arguments are a word list
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$work/display" 2>"$work/server.log" &
server=$!
display=""
if ! read -r -t 60 display <"$work/display" || [ -z "$display" ]; then
  echo "with_xserver.sh: the X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
