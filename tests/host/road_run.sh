# road_run.sh, sourced first by every end-to-end road with $area set (the RUNDIR argument, where the road's runs
# go): a run folder $run of this run's own (two runs of one road at once never meet), the user's data and runtime
# folder in it, and everything the road starts stopped when it ends, passed, failed or killed. A passed run's
# folder is removed, a failed one's kept and named (a road that sets keep_run=1 keeps it either way).
#
# Start every server and client through `started` (waited for) or `in_background` (not waited for), so the road
# can stop it:
#   started CMD...          runs CMD, its output where the caller sends it, and returns its exit code
#   in_background CMD...    the same, not waited for: its process id in $started_pid

# A process group of the road's own (CTest runs tests in its own): a watchdog outside it stops the whole group
# when the road is gone, also when it was killed with no chance to clean up (CTest's timeout).
if [ "$(ps -o pgid= -p $$ | tr -d ' ')" != "$$" ]; then exec setsid "$BASH" "$0" "$@"; fi
road_pid=$$
setsid bash -c 'road=$1
  while kill -0 "$road" 2>/dev/null && [ "$(cut -d" " -f3 "/proc/$road/stat" 2>/dev/null)" != Z ]; do sleep 0.5; done
  kill -TERM -- "-$road" 2>/dev/null; sleep 3; kill -KILL -- "-$road" 2>/dev/null' road-watchdog "$road_pid" \
  </dev/null >/dev/null 2>&1 &

mkdir -p "$area" && run="$(mktemp -d "$area/run.XXXXXX")" || { echo "cannot make a run folder in $area"; exit 1; }
export XDG_RUNTIME_DIR="$run" MORVEK_USER_DIR="$run/user"
unset MRV_DEV_MULTI_CLIENT MRV_MACHINE_ID

started() {
  "$@" &
  local pid=$!
  echo "$pid" >>"$run/.started"
  wait "$pid"
}
in_background() {
  "$@" &
  started_pid=$!
  echo "$started_pid" >>"$run/.started"
}

# wait_for FILE REGEX SECONDS: true once a line of FILE matches (the road waits on a server's or a client's log).
wait_for() {
  local i
  for ((i = 0; i < $3 * 10; ++i)); do
    grep -Eq -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# At the end, whatever ended it: what is still running is asked to stop, then killed; the folder goes or stays.
road_end() {
  local rc=$? pids=() pid
  trap - EXIT
  [ -f "$run/.started" ] && mapfile -t pids <"$run/.started"
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  if [ "$rc" = 0 ] && [ "${keep_run:-0}" != 1 ]; then rm -rf "$run"; else echo "the run's folder: $run"; fi
  exit "$rc"
}
trap road_end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
