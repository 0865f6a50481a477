#!/usr/bin/env bash
# options_road.sh HOST DEVSERVER PACK RUNDIR PNG_REGION: a player opens the game menu with its button, goes to the
# options' key page, rebinds "walk left" from A to J by clicking the action and pressing the new key, closes the
# menu and walks one step left with J. He quits through the quit window, starts again on the same machine and
# walks with J; then he starts on another machine with an empty user folder, where only the server's copy of his
# key sheets can give J its step. Played through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"; region="$5"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# Each run waits for the world, and for the server's answers: the step that J walks (the minimap names the tile the
# player stands on) and, after the rebinding, the key sheets kept by the server. In the 1280 x 720 window: the menu
# button at the top right of the side panel, the menu's "Opciones" tab, the options' "Teclas" page, the key button
# of "Caminar a la izquierda", the menu's close button; the side panel's close button and the quit window's
# "Cerrar el juego", which ends the run long before its last frame. A held key walks one step in six frames (the
# walk takes longer).
cat >"$run/rebind.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
30 click 1213 25
50 click 426 70
70 click 87 172
90 screenshot $run/keys-before.png
100 click 840 335
120 key J
130 move 400 500
140 screenshot $run/keys-after.png
150 click 940 29
180 press J
186 release J
187 wait 60 screen Mapa 1 (49, 55)
188 wait 60 file $run/server.txt key-binding sheets kept for ana@morvek.local
210 click 1248 25
230 click 486 328
STEPS
# again NAME: the later starts' script; Aldric enters where he left the world last, so J takes him one left of there.
again() {
  local lmap lx ly
  read -r lmap lx ly <<<"$(sed -n 's/.*Aldric left the world at \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3/p' "$run/server.txt" | tail -n 1)"
  cat >"$run/$1.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
30 press J
36 release J
37 wait 60 screen Mapa $lmap ($((lx - 1)), $ly)
70 click 1213 25
90 click 426 70
110 click 87 172
130 move 400 500
140 screenshot $run/keys-$1.png
150 click 940 29
170 click 1248 25
190 click 486 328
STEPS
}
start() { # NAME MACHINE USERDIR FRAMES
  MRV_MACHINE_ID="$2" MORVEK_USER_DIR="$3" client "$1" ana Aldric "$4" || { echo "the $1 run failed"; cat "$run/$1-client.txt"; exit 1; }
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

start rebind road-home "$run/user" 600
walked_left 1 "after the rebinding" || fail=1
grep -q "key-binding sheets kept for ana@morvek.local" "$run/server.txt" || { echo "the sheets did not reach the server"; fail=1; }
grep -q "move_left=74;" "$run/user/options.cfg" || { echo "the rebinding was not kept in the options"; fail=1; }

again again
start again road-home "$run/user" 600
walked_left 2 "on the next start" || fail=1

mkdir -p -m 700 "$run/elsewhere"
again elsewhere
start elsewhere road-away "$run/elsewhere" 600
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
