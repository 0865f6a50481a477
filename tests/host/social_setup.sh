# social_setup.sh, sourced by the social roads with $host, $devserver, $pack and $run set: the development server
# with Aldric's and Brisa's seeded accounts (road_server.sh), `client NAME ACCOUNT CHARACTER FRAMES [SCRIPT]` for one
# start of the client on $run/SCRIPT.txt (NAME by default), `fail` set to 0, `together` for two clients at once, `has` for a line of the server's log, and `finish`, which fails the road on
# any request the server left unanswered, shows the logs on a failure and exits.
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric,bruno@morvek.local=Brisa")
source "$(dirname "${BASH_SOURCE[0]}")/road_server.sh"

# Each client poses as a machine of its own, so the single-instance guard lets both run.
client() {
  MRV_MACHINE_ID="road-$1" "$host" --display offscreen --fps 30 --frames "$4" --res "$run/pack" --input-script "$run/${5:-$1}.txt" \
    -- --no-local-server --no-login-tour --server "127.0.0.1:$port" --account "$2" --password clave1234 --char "$3" >"$run/${5:-$1}-client.txt" 2>&1
}
fail=0
# together NAME ACCOUNT CHARACTER FRAMES NAME ACCOUNT CHARACTER FRAMES: both clients at once, the second a second later.
together() {
  client "$1" "$2" "$3" "$4" &
  local first=$!
  sleep 1
  client "$5" "$6" "$7" "$8" || { echo "$7's client failed"; fail=1; }
  wait $first || { echo "$3's client failed"; fail=1; }
}
# has WHAT PATTERN: the server's log shows the line, or the road fails saying WHAT.
has() { grep -q -- "$2" "$run/server.txt" || { echo "$1"; fail=1; }; }
finish() {
  if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
  [ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- clients:"; cat "$run"/*-client.txt; }
  exit $fail
}
