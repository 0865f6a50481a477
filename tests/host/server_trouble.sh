#!/usr/bin/env bash
# server_trouble.sh HOST DEVSERVER PACK RUNDIR PEER MODE: Aldric logs in with the developer auto-login through the
# scripted peer PEER (tests/host/RoadPeer.cpp), which stands between the client and the development server, and
# once he is in the world the peer misbehaves:
#   stall  the server stops in the middle of a message and says nothing more: the client gives up with "el
#          servidor no responde" and takes the player back to the login screen, as a lost connection does;
#   flood  100 000 chat lines arrive at once: every one reaches the console, in order, and no frame of the run
#          takes longer than a loose bound (a sanity check, not a timing; the figures belong in bench/).
# Waits for what the server, the peer and the client log say, never for a frame number.
host="$1"; devserver="$2"; pack="$3"; area="$4"; peer="$5"; mode="$6"
case "$mode" in stall | flood) ;; *) echo "usage: server_trouble.sh HOST DEVSERVER PACK RUNDIR PEER stall|flood"; exit 2 ;; esac
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

in_background "$peer" "$port" "$run" >"$run/peer.txt" 2>&1
client_pid=""
peer_port=""
for _ in $(seq 100); do
  peer_port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/peer.txt")"
  [ -n "$peer_port" ] && break
  sleep 0.1
done
[ -n "$peer_port" ] || { echo "the scripted peer did not start"; cat "$run/peer.txt"; exit 1; }

# waitfor FILE PATTERN SECONDS: until an extended regular expression shows up in FILE (false after SECONDS).
waitfor() {
  local end=$((SECONDS + $3))
  until grep -qE "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -ge "$end" ] && return 1
    kill -0 "$client_pid" 2>/dev/null || { grep -qE "$2" "$1" 2>/dev/null; return; }
    sleep 0.5
  done
}

# Enough frames for a loaded machine to handle the flood; a passing stall run is ended as soon as it has shown
# what it must.
frames=20000
[ "$mode" = flood ] && frames=6000
MRV_MACHINE_ID=trouble in_background "$host" --display offscreen --fps 60 --frames "$frames" --res "$run/pack" \
  -- --no-local-server --no-login-tour --server "127.0.0.1:$peer_port" --account ana --password clave1234 --char Aldric \
  >"$run/client.txt" 2>&1
client_pid=$started_pid

fail=0
finish() {
  [ "$fail" = 0 ] || { echo "--- server:"; tail -30 "$run/server.txt"; echo "--- peer:"; cat "$run/peer.txt"; echo "--- client:"; grep -v 'línea' "$run/client.txt" | tail -60; }
  exit $fail
}
waitfor "$run/server.txt" "Aldric entered the world" 180 || { echo "Aldric did not enter the world"; fail=1; finish; }
waitfor "$run/client.txt" "\[game\] Aldric enters the world" 120 || { echo "the client did not enter the world"; fail=1; finish; }
touch "$run/$mode"
waitfor "$run/peer.txt" "^(stalled|flooded)$" 60 || { echo "the peer did not $mode the connection"; fail=1; finish; }

if [ "$mode" = stall ]; then
  # A few unanswered pings (15 s of the client's time) and the client lets go.
  waitfor "$run/client.txt" "^\[login\] el servidor no responde$" 240 ||
    { echo "the player was not told that the server does not answer"; fail=1; }
  grep -q "^\[net\] conexión cerrada: sin respuesta del servidor en 15 s$" "$run/client.txt" ||
    { echo "the log does not say why the connection was closed"; fail=1; }
  waitfor "$run/server.txt" "Aldric left the world" 30 || { echo "the client did not leave the game"; fail=1; }
  kill "$client_pid" 2>/dev/null
  wait "$client_pid" 2>/dev/null
  finish
fi

waitfor "$run/client.txt" "^\[game\] \?> línea $((100000))$" 400 || { echo "the last chat line never came"; fail=1; }
wait "$client_pid"
rc=$?
client_pid=""
[ "$rc" = 0 ] || { echo "the client ended with $rc"; fail=1; }
# Every line once, in order.
sed -n 's/^\[game\] ?> línea \([0-9]*\)$/\1/p' "$run/client.txt" |
  awk 'BEGIN { n = 0 } { if ($1 != n + 1) { print "line " $1 " came after line " n; bad = 1; exit } n = $1 }
       END { if (!bad && n != 100000) { print "only " n " lines came"; bad = 1 } exit bad }' || fail=1
# A loose bound, far above a loaded frame: the flood handled in one frame took 2.2 s in an optimised build and
# several times that in this one.
longest="$(sed -n 's/^\[host\] longest frame \([0-9]*\)\.[0-9] ms.*/\1/p' "$run/client.txt")"
[ -n "$longest" ] || { echo "the client did not report its longest frame"; fail=1; }
[ -n "$longest" ] && [ "$longest" -gt "${MORVEK_FLOOD_FRAME_BOUND_MS:-5000}" ] &&
  { echo "a frame took $longest ms (bound ${MORVEK_FLOOD_FRAME_BOUND_MS:-5000} ms)"; grep '^\[host\] longest' "$run/client.txt"; fail=1; }
finish
