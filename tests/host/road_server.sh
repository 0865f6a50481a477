# road_server.sh, sourced by the end-to-end roads with $area (the RUNDIR argument), $host, $pack and the development
# server's command in $devserver_cmd (an array): a run folder of its own (road_run.sh), the development server on
# a free port in it, its log in $run/server.txt, and $run/pack, the pack with that server as the build's own.
source "$(dirname "${BASH_SOURCE[0]}")/road_run.sh"
in_background "${devserver_cmd[@]}" --port 0 >"$run/server.txt" 2>&1
server=$started_pid
port=""
for _ in $(seq 300); do
  port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.txt")"
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "the development server did not start"; cat "$run/server.txt"; exit 1; }
mkdir -p "$run/pack"
for entry in "$pack"/*; do ln -s "$entry" "$run/pack/"; done
printf '[morvek]\nserver="127.0.0.1:%s"\n' "$port" >"$run/pack/project.cfg"

# The clients play input scripts: $run/NAME.txt, their output in $run/NAME-client.txt. A script waits for what the
# game shows before each step that needs it ("wait 180 log [game] Ana enters the world on map",
# "wait 60 screen Comprar", "wait 60 file $run/server.txt Brisa entered the world"); FRAMES is the script's own
# time after its waits, so a run ends FRAMES frames of play after it started, however long it waited.

# play NAME FRAMES: a start of the client that logs in as the script types it; the road fails when it fails.
play() {
  started "$host" --display offscreen --fps 30 --frames "$2" --res "$run/pack" --input-script "$run/$1.txt" \
    -- --no-local-server --no-login-tour >"$run/$1-client.txt" 2>&1 ||
    { echo "the $1 run failed"; cat "$run/$1-client.txt"; exit 1; }
}

# client NAME ACCOUNT CHARACTER FRAMES [SCRIPT]: a client of its own machine (so the single-instance guard lets several
# run) that logs in and plays CHARACTER on $run/SCRIPT.txt (NAME by default), its output in $run/SCRIPT-client.txt;
# returns the client's exit code. MORVEK_USER_DIR and MRV_MACHINE_ID set before it are the client's.
# client_in_background ...: the same, not waited for; its process id in $client_pid.
client_cmd() {
  cmd=("$host" --display offscreen --fps 30 --frames "$4" --res "$run/pack" --input-script "$run/${5:-$1}.txt"
    -- --no-local-server --no-login-tour --server "127.0.0.1:$port" --account "$2" --password clave1234 --char "$3")
}
client() {
  local cmd
  client_cmd "$@"
  MRV_MACHINE_ID="${MRV_MACHINE_ID:-road-$1}" started "${cmd[@]}" >"$run/${5:-$1}-client.txt" 2>&1
}
client_in_background() {
  local cmd
  client_cmd "$@"
  MRV_MACHINE_ID="${MRV_MACHINE_ID:-road-$1}" in_background "${cmd[@]}" >"$run/${5:-$1}-client.txt" 2>&1
  client_pid=$started_pid
}

# together NAME ACCOUNT CHARACTER FRAMES NAME ACCOUNT CHARACTER FRAMES: two clients at once; fail becomes 1 when
# either ended with an error, each named. Where one player needs the other in the world, its script waits for it.
fail=0
together() {
  client_in_background "$1" "$2" "$3" "$4"
  local first=$client_pid
  client "$5" "$6" "$7" "$8" || { echo "$7's client failed"; fail=1; }
  wait "$first" || { echo "$3's client failed"; fail=1; }
}

