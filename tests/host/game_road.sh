#!/usr/bin/env bash
# game_road.sh HOST DEVSERVER PACK RUNDIR: two players log in with the developer auto-login, each with a character
# the development server seeded for their account, and enter the town together. Aldric holds D (walk right) for
# one step; Brisa steps down to the training dummy, looks at the tile Aldric walked to and strikes the dummy until
# it falls; a chat line the server sends by script reaches both consoles. Played through the host's input script,
# offscreen, both clients at once.
host="$1"; devserver="$2"; pack="$3"; run="$4"
script="$run-script.txt"
# The chat line goes out a few times, so it reaches clients that took long to start.
for ms in 20000 40000 60000; do echo "$ms send ChatLine SpeakerId=0 Text=\"¡Bienvenidos a la villa!\" Colour=1"; done >"$script"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric,bruno@morvek.local=Brisa" --script "$script")
source "$(dirname "$0")/road_server.sh"

# Both start on the town's start tile, facing down; ten seconds in (frame 300) both are long in the world. In the 1280 x 720
# window the world shows in the display's view (954 x 554 at (10, 10)): the own tile's centre is at (487, 287), the view's
# centre, and a tile is 41 pixels across. Brisa, one tile below the start, looks at the tile Aldric reached
# (one right of the start: one right and one up from her), then strikes the dummy below her again and again.
cat >"$run/aldric.txt" <<'STEPS'
300 press D
302 release D
STEPS
{
  echo "300 press S"
  echo "302 release S"
  echo "360 click 528 246"
  for f in $(seq 380 15 860); do echo "$f key Space"; done
} >"$run/brisa.txt"

together aldric ana Aldric 900 brisa bruno Brisa 900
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
rm -f "$script"
exit $fail
