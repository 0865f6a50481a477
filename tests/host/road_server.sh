# road_server.sh, sourced by the end-to-end roads with RUNDIR and the development server's command in $run and
# $devserver_cmd (an array): a fresh run folder as the user's data and runtime folder, the development server on a
# free port (stopped when the road ends), and $run/pack, the pack with that server as the build's own.
rm -rf "$run" && mkdir -p -m 700 "$run" || exit 1
export XDG_RUNTIME_DIR="$run" MORVEK_USER_DIR="$run/user"
unset MRV_DEV_MULTI_CLIENT MRV_MACHINE_ID
"${devserver_cmd[@]}" --port 0 >"$run/server.txt" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.txt")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the development server did not start"; cat "$run/server.txt"; exit 1; }
mkdir -p "$run/pack"
for entry in "$pack"/*; do ln -s "$entry" "$run/pack/"; done
printf '[morvek]\nserver="127.0.0.1:%s"\n' "$port" >"$run/pack/project.cfg"

# play NAME FRAMES: one start of the client on $run/NAME.txt, its output in $run/NAME-client.txt.
play() {
  "$host" --display offscreen --fps 30 --frames "$2" --res "$run/pack" --input-script "$run/$1.txt" \
    -- --no-local-server --no-login-tour >"$run/$1-client.txt" 2>&1 ||
    { echo "the $1 run failed"; cat "$run/$1-client.txt"; exit 1; }
}

# client NAME ACCOUNT CHARACTER FRAMES [SCRIPT]: a client of its own machine (so the single-instance guard lets several
# run) that logs in and plays CHARACTER on $run/SCRIPT.txt (NAME by default), its output in $run/SCRIPT-client.txt.
client() {
  MRV_MACHINE_ID="road-$1" "$host" --display offscreen --fps 30 --frames "$4" --res "$run/pack" --input-script "$run/${5:-$1}.txt" \
    -- --no-local-server --no-login-tour --server "127.0.0.1:$port" --account "$2" --password clave1234 --char "$3" >"$run/${5:-$1}-client.txt" 2>&1
}

# together NAME ACCOUNT CHARACTER FRAMES NAME ACCOUNT CHARACTER FRAMES: two clients at once, the second a second later;
# fail becomes 1 when either ended with an error, each named.
fail=0
together() {
  client "$1" "$2" "$3" "$4" &
  local first=$!
  sleep 1
  client "$5" "$6" "$7" "$8" || { echo "$7's client failed"; fail=1; }
  wait $first || { echo "$3's client failed"; fail=1; }
}
