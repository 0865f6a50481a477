#!/usr/bin/env bash
# second_instance.sh HOST PACK RUNDIR: while a first client runs, a second one shows the single-instance alert
# (on standard error without a display) and exits with code 0; the first runs on until then, and a
# little longer.
host="$1"; pack="$2"; area="$3"
source "$(dirname "$0")/road_run.sh"
first_log="$run/first.log"
# The first client runs until the second has ended: it waits for the file the road writes then, and ends a few
# frames later.
printf '1 wait 300 file %s/second-done.txt done\n' "$run" >"$run/first.txt"
in_background "$host" --display offscreen --fps 60 --frames 30 --res "$pack" --input-script "$run/first.txt" \
  -- --no-local-server >"$first_log" 2>&1
first=$started_pid
wait_for "$first_log" '^\[data\] gfx=' 120 || { echo "the first client did not start"; cat "$first_log"; exit 1; }
second_err="$(started "$host" --display offscreen --fps 60 --frames 300 --res "$pack" -- --no-local-server 2>&1 >"$run/second.log")"
second=$?
echo done >"$run/second-done.txt"
wait "$first"; first_rc=$?
echo "--- first:"; cat "$first_log"; echo "--- second (stdout):"; cat "$run/second.log"; echo "--- second (stderr):"
printf '%s\n' "$second_err"
fail=0
[ "$first_rc" = 0 ] || { echo "the first client ended with $first_rc"; fail=1; }
[ "$second" = 0 ] || { echo "the second client ended with $second, not 0"; fail=1; }
grep -q '^Morvek: Morvek ya está abierto en esta PC\.$' <<<"$second_err" || { echo "no alert from the second client"; fail=1; }
grep -q '^\[data\] gfx=' "$run/second.log" && { echo "the second client went on to load data"; fail=1; }
exit $fail
