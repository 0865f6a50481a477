#!/usr/bin/env bash
# road_killed.sh ROAD ARGS...: starts the end-to-end road ROAD with ARGS (its RUNDIR last), kills it outright once
# its server and a client run (as CTest does at a test's timeout, leaving it no time to clean up) and passes when,
# a few seconds later, no process the road started is left: none in its process group, none with its run folder.
road="$1"; shift
area="${*: -1}"
rm -rf "$area"
out="$(mktemp)"
bash "$road" "$@" >"$out" 2>&1 &
pid=$!
# Still in the run folder ("the run's folder:" only shows when the road ends).
left() {
  pgrep -g "$pid"
  grep -lsF "$area/run." /proc/[0-9]*/environ 2>/dev/null | sed 's,/proc/\([0-9]*\)/environ,\1,' | grep -vx "$$"
}
fail=0
for _ in $(seq 1800); do
  compgen -G "$area/run.*/*-client.txt" >/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
running="$(ps -o comm= -g "$pid" | sort | uniq -c | tr -s ' \n' ' ')"
echo "the road's processes before the kill: $running"
[[ "$running" == *morvek-devserv* && "$running" == *" morvek "* ]] || { echo "no server and client ran"; cat "$out"; fail=1; }
kill -KILL "$pid"
wait "$pid" 2>/dev/null
for _ in $(seq 100); do
  [ -z "$(left | sort -u)" ] && break
  sleep 0.1
done
still="$(left | sort -u)"
if [ -n "$still" ]; then
  echo "still running 10 s after the road was killed:"
  for p in $still; do ps -o pid=,comm=,args= -p "$p"; done
  kill -KILL $still 2>/dev/null
  fail=1
fi
rm -f "$out"
rm -rf "$area"
exit $fail
