#!/usr/bin/env bash
# A tool that is terminated or hung up on (a CI runner's time limit sends
# TERM to the tool alone) ends everything it started, runs its exit commands
# and exits with the signal's code.
#   check-interrupts.sh <source folder> <scratch folder>
set -uo pipefail
root=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
status=0
for sig in TERM HUP; do
  marker="sealforge-interrupt-$$-$sig"
  rm -f "$scratch/started" "$scratch/ended"
  # The child starts a grandchild in the background and one in front, both
  # named by the marker, as a test run starts Wine and its helpers.
  (cd "$root" && exec bash -c '
    source tools/common.sh
    sf_catch_failures
    sf_at_exit "touch \"$1/ended\""
    sf_run_child bash -c "(exec -a $2 sleep 300) & touch \"$1/started\"; exec -a $2 sleep 301"' _ "$scratch" "$marker") &
  tool=$!
  for _ in $(seq 100); do [ -f "$scratch/started" ] && break; sleep 0.1; done
  sleep 0.2
  kill -"$sig" "$tool"
  wait "$tool"
  rc=$?
  want=$((128 + $(kill -l "$sig")))
  [ "$rc" -eq "$want" ] || { echo "$sig: the tool exited with $rc, not $want"; status=1; }
  [ -f "$scratch/ended" ] || { echo "$sig: the tool's exit commands did not run"; status=1; }
  for _ in $(seq 50); do pgrep -f "$marker" >/dev/null || break; sleep 0.1; done
  if pgrep -f "$marker" >/dev/null; then
    echo "$sig: still running after the tool ended:"
    pgrep -af "$marker"
    pkill -KILL -f "$marker"
    status=1
  fi
done
exit $status
