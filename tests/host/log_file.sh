#!/usr/bin/env bash
# log_file.sh HOST PACK RUNDIR: a run writes its log, stamped, to user://logs/morvek.log beside the terminal, and
# the runs before it move along.
host="$1"; pack="$2"; area="$3"
source "$(dirname "$0")/road_run.sh"
logs="$run/user/logs"
for n in 1 2; do
  started "$host" --display null --frames 5 --res "$pack" -- --no-local-server --run-$n >"$run/terminal-$n.txt" 2>&1 ||
    { echo "run $n failed"; cat "$run/terminal-$n.txt"; exit 1; }
done
fail=0
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} '
grep -Eq "${stamp}\[data\] gfx=" "$logs/morvek.log" || { echo "no stamped data line in the log file"; fail=1; }
grep -Eq "${stamp}WARNING: .*'--run-2'" "$logs/morvek.log" || { echo "the warning is not in this run's file"; fail=1; }
grep -q -- "--run-1" "$logs/morvek.1.log" || { echo "the run before is not in morvek.1.log"; fail=1; }
grep -q '^\[data\] gfx=' "$run/terminal-2.txt" || { echo "the terminal lines changed"; fail=1; }
[ "$fail" = 0 ] || { echo "--- log:"; cat "$logs/morvek.log"; echo "--- terminal:"; cat "$run/terminal-2.txt"; }
exit $fail
