#!/usr/bin/env bash
# The tools' failure lines: a failing step ends the tool non-zero with exactly
# one line naming that step, also when a tool starts another, and leaves no
# note file behind. None of the cases gets as far as starting Wine.
#   check-failure-lines.sh <source folder> <scratch folder>
set -uo pipefail
root=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/tmp" "$scratch/foreign"
echo keep >"$scratch/foreign/user.reg"
status=0
# The scratch path goes into command lines bash reads again: quote it there.
q=$(printf '%q' "$scratch")

# name | expected last line's start | command (run by bash in the source folder)
cases=(
  "bad architecture|wine-session: failed at: choosing the Wine architecture|tools/wine-session i386 true"
  "prefix under a file|wine-session: failed at: making the folder of the Wine prefix /dev/null/prefix|WINEPREFIX=/dev/null/prefix tools/wine-session x86_64 true"
  "foreign prefix|wine-session: failed at: creating the Wine prefix $scratch/foreign|WINEPREFIX=$q/foreign tools/wine-session x86_64 true"
  "inner tool reports once|wine-session: failed at: making the folder|source tools/common.sh; sf_catch_failures; sf_step outer 'not this'; WINEPREFIX=/dev/null/prefix tools/wine-session x86_64 true; echo unreachable"
  "configure step|bash: failed at: configuring $scratch/none/build-x64|source tools/common.sh; sf_catch_failures; sf_root=$q/none; sf_build x86_64"
  "explicit check|bash: failed at: the check (exit 1); try: the hint|source tools/common.sh; sf_catch_failures; sf_fail 'the check' 'the hint'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name expected command <<<"$c"
  err=$(cd "$root" && env -u SF_STEP_NOTE -u SF_XVFB_MARK SF_IN_XVFB=1 TMPDIR="$scratch/tmp" \
    bash -c "set -euo pipefail; $command" 2>&1 >/dev/null)
  rc=$?
  last=$(tail -n 1 <<<"$err")
  lines=$(grep -c 'failed at:' <<<"$err")
  if [ "$rc" -eq 0 ]; then echo "$name: exit 0"; status=1; fi
  if [[ "$last" != "$expected"* ]]; then echo "$name: last line is: $last"; status=1; fi
  if [ "$lines" -ne 1 ]; then echo "$name: $lines failure lines:"; echo "$err"; status=1; fi
done
[ "$(cat "$scratch/foreign/user.reg")" = keep ] || { echo "foreign prefix: its files were touched"; status=1; }
left=$(ls -A "$scratch/tmp")
[ -z "$left" ] || { echo "left behind in TMPDIR: $left"; status=1; }
exit $status
