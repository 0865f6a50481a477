#!/usr/bin/env bash
# game_road.sh HOST DEVSERVER PACK RUNDIR: two players log in with the developer auto-login, each with a character
# the development server seeded for their account, and enter the town together. Aldric holds D (walk right) for
# one step; Brisa steps down to the training dummy, looks at the tile Aldric walked to and strikes the dummy until
# it falls; a chat line the server sends by script reaches both consoles. Played through the host's input script,
# offscreen, both clients at once.
host="$1"; devserver="$2"; pack="$3"; area="$4"
# The chat line goes out every ten seconds for ten minutes, so it reaches clients however long they took to start.
script="$(mktemp)"
for ((ms = 10000; ms <= 600000; ms += 10000)); do echo "$ms send ChatLine SpeakerId=0 Text=\"¡Bienvenidos a la villa!\" Colour=1"; done >"$script"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric,bruno@morvek.local=Brisa" --script "$script")
source "$(dirname "$0")/road_server.sh"
mv "$script" "$run/server-script.txt"

# Both start on the town's start tile (1 50 55), facing down. In the 1280 x 720 window the world shows in the display's
# view (954 x 554 at (10, 10)): the own tile's centre is at (487, 287), the view's centre, and a tile is 41 pixels
# across; the minimap names the tile the player stands on. Aldric steps right and stays until Brisa has seen him
# there and the chat line came. Brisa, one tile below the start, looks at the tile Aldric reached (one right and
# one up from her) once his client showed him there, then strikes the dummy below her until it falls.
cat >"$run/aldric.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
30 press D
32 release D
33 wait 60 screen Mapa 1 (51, 55)
34 wait 600 file $run/brisa-client.txt [game] Ves a Aldric.
35 wait 120 log ¡Bienvenidos a la villa!
STEPS
{
  echo "1 wait 180 log [game] Brisa enters the world on map"
  echo "30 press S"
  echo "32 release S"
  echo "33 wait 60 screen Mapa 1 (50, 56)"
  echo "34 wait 600 file $run/aldric-client.txt \"Mapa 1 (51, 55)\": met"
  # The server passes his step on at once; a second for it on a loaded machine.
  echo "64 click 528 246"
  echo "65 wait 30 log [game] Ves a Aldric."
  for f in $(seq 80 15 560); do echo "$f key Space"; done
  echo "570 wait 60 log [game] Mataste a Muñeco de práctica"
  echo "571 wait 120 log ¡Bienvenidos a la villa!"
} >"$run/brisa.txt"

together aldric ana Aldric 40 brisa bruno Brisa 580
for who in Aldric Brisa; do
  grep -q "$who entered the world" "$run/server.txt" || { echo "$who did not enter the world"; fail=1; }
done
read -r smap sx sy <<<"$(sed -n 's/.*Aldric entered the world at \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3/p' "$run/server.txt")"
start="$smap $sx $sy"
grep -q "Aldric left the world at $smap $((sx + 1)) $sy" "$run/server.txt" ||
  { echo "Aldric did not walk one step right of the start ($start)"; fail=1; }
grep -q "\[game\] Ves a Aldric\." "$run/brisa-client.txt" || { echo "Brisa did not see Aldric where he walked"; fail=1; }
grep -q "Brisa slew Muñeco de práctica" "$run/server.txt" || { echo "Brisa did not fell the dummy"; fail=1; }
grep -q "\[game\] Mataste a Muñeco de práctica" "$run/brisa-client.txt" || { echo "Brisa's console did not tell the kill"; fail=1; }
for who in aldric brisa; do
  grep -q "\[game\] ?> ¡Bienvenidos a la villa!" "$run/$who-client.txt" || { echo "the chat line did not reach $who"; fail=1; }
done
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- clients:"; cat "$run"/*-client.txt; }
exit $fail
