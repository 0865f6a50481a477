#!/usr/bin/env bash
# options_road.sh HOST DEVSERVER PACK RUNDIR PNG_REGION: a player opens the game menu with its button, goes to the
# options' key page, rebinds "walk left" from A to J by clicking the action and pressing the new key, closes the
# menu and walks one step left with J. He quits through the quit window, starts again on the same machine and
# walks with J; then he starts on another machine with an empty user folder, where only the server's copy of his
# key sheets can give J its step. Played through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; run="$4"; region="$5"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# Twenty seconds in (frame 600) the player is long in the world, even on a loaded machine. In the 1280 x 720
# window: the menu button at the top right of the side panel, the menu's "Opciones" tab, the options' "Teclas"
# page, the key button of "Caminar a la izquierda", the menu's close button; the side panel's close button and the
# quit window's "Cerrar el juego", which ends the run long before its last frame. A held key walks one step in six
# frames (the walk takes longer).
cat >"$run/rebind.txt" <<STEPS
600 click 1213 25
620 click 426 70
640 click 87 172
660 screenshot $run/keys-before.png
670 click 840 352
690 key J
700 move 400 500
710 screenshot $run/keys-after.png
720 click 940 29
750 press J
756 release J
780 click 1248 25
800 click 486 328
STEPS
cat >"$run/again.txt" <<STEPS
600 press J
606 release J
640 click 1213 25
660 click 426 70
680 click 87 172
700 move 400 500
710 screenshot $run/keys-again.png
720 click 940 29
740 click 1248 25
760 click 486 328
STEPS
cp "$run/again.txt" "$run/elsewhere.txt"
sed -i "s/keys-again/keys-elsewhere/" "$run/elsewhere.txt"

start() { # NAME MACHINE USERDIR FRAMES
  MRV_MACHINE_ID="$2" MORVEK_USER_DIR="$3" "$host" --display offscreen --fps 30 --frames "$4" --res "$run/pack" \
    --input-script "$run/$1.txt" -- --no-local-server --no-login-tour --server "127.0.0.1:$port" --account ana \
    --password clave1234 --char Aldric >"$run/$1-client.txt" 2>&1 || { echo "the $1 run failed"; cat "$run/$1-client.txt"; exit 1; }
  if grep -q "frame limit" "$run/$1-client.txt"; then echo "the $1 run did not end through the quit window"; fail=1; fi
}
# Where Aldric entered the world the Nth time, and whether he left it one step to the left of there (the town's
# square is open that way for a few steps).
walked_left() { # N WHAT
  local smap sx sy
  read -r smap sx sy <<<"$(sed -n 's/.*Aldric entered the world at \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3/p' "$run/server.txt" | sed -n "$1p")"
  [ -n "$sx" ] || { echo "$2: Aldric did not enter the world"; return 1; }
  grep "Aldric left the world at" "$run/server.txt" | sed -n "$1p" | grep -q "at $smap $((sx - 1)) $sy\$" ||
    { echo "$2: J did not walk Aldric one step left of $smap $sx $sy"; return 1; }
}

fail=0
start rebind road-home "$run/user" 1200
walked_left 1 "after the rebinding" || fail=1
grep -q "key-binding sheets kept for ana@morvek.local" "$run/server.txt" || { echo "the sheets did not reach the server"; fail=1; }
grep -q "move_left=74;" "$run/user/options.cfg" || { echo "the rebinding was not kept in the options"; fail=1; }

start again road-home "$run/user" 1200
walked_left 2 "on the next start" || fail=1

mkdir -p -m 700 "$run/elsewhere"
start elsewhere road-away "$run/elsewhere" 1200
walked_left 3 "on another machine" || fail=1
grep -q "move_left=74;" "$run/elsewhere/options.cfg" || { echo "the other machine did not keep the server's sheets"; fail=1; }

# What the player sees on the key page: the key button of "Caminar a la izquierda" changed with the rebinding and
# shows the same key after the restart and on the other machine.
key() { "$region" "$run/keys-$1.png" 758 340 166 24 || echo "no picture of the key page ($1)"; }
before="$(key before)"; after="$(key after)"
[ "$before" != "$after" ] || { echo "the key button did not change with the rebinding"; fail=1; }
for shot in again elsewhere; do
  [ "$(key $shot)" = "$after" ] || { echo "the key page ($shot) does not show the rebound key"; fail=1; }
done
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- clients:"; cat "$run"/*-client.txt; }
exit $fail
