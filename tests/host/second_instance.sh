#!/usr/bin/env bash
# second_instance.sh HOST PACK RUNDIR: while a first client runs, a second one shows the single-instance alert
# (on standard error without a display) and exits with code 0; the first runs on to its frame limit.
host="$1"; pack="$2"; run="$3"
rm -rf "$run" && mkdir -p -m 700 "$run" || exit 1
export XDG_RUNTIME_DIR="$run" MORVEK_USER_DIR="$run/user"
unset MRV_DEV_MULTI_CLIENT MRV_MACHINE_ID
first_log="$run/first.log"
# At least 10 s at 60 frames per second, far more with sanitizers, where a login frame that streams the world is
# slow: the second client needs well under a second to meet the lock, even on a loaded machine.
"$host" --display offscreen --fps 60 --frames 600 --res "$pack" -- --no-local-server >"$first_log" 2>&1 &
first=$!
for _ in $(seq 1 400); do grep -q '^\[data\] gfx=' "$first_log" && break; sleep 0.05; done
if ! grep -q '^\[data\] gfx=' "$first_log"; then
  echo "the first client did not start"; cat "$first_log"; kill "$first"; exit 1
fi
second_err="$("$host" --display offscreen --fps 60 --frames 300 --res "$pack" -- --no-local-server 2>&1 >"$run/second.log")"
second=$?
wait "$first"; first_rc=$?
echo "--- first:"; cat "$first_log"; echo "--- second (stdout):"; cat "$run/second.log"; echo "--- second (stderr):"
printf '%s\n' "$second_err"
fail=0
[ "$first_rc" = 0 ] || { echo "the first client ended with $first_rc"; fail=1; }
[ "$second" = 0 ] || { echo "the second client ended with $second, not 0"; fail=1; }
grep -q '^Morvek: Morvek ya está abierto en esta PC\.$' <<<"$second_err" || { echo "no alert from the second client"; fail=1; }
grep -q '^\[data\] gfx=' "$run/second.log" && { echo "the second client went on to load data"; fail=1; }
exit $fail
