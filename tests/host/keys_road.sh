#!/usr/bin/env bash
# keys_road.sh HOST DEVSERVER PACK RUNDIR: keys as a player presses them, against the development server. Four quick
# taps of the walking keys, each pressed and let go between two frames, walk four steps; with the item menu open Esc
# first closes the menu, and only the next Esc asks to quit, whose "Volver a selección de personaje" leads to the
# list, from where Enter plays again. Played through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# In the 1280 x 720 window the side column's inventory has its first slot (the potion) at (1009, 219); the quit
# window stands in the middle of the play area with "Volver a selección de personaje" at (487, 280). A "key" step
# presses and lets go in the same frame; the taps come well apart (400 ms), slower than the walk, one to the
# right and three up the free column there.
server="$run/server.txt"
{
  echo "1 wait 180 log [game] Bienvenido a Morvek, Aldric."
  echo "30 key D"                 # right off the start, then up the free column there
  for f in 42 54 66; do echo "$f key W"; done
  echo "67 wait 60 file $server Aldric stepped to 1 51 52"
  echo "100 click 1009 219 right" # the item menu
  echo "101 wait 30 screen Tirar"
  echo "110 key Escape"           # closes the menu, nothing else
  echo "120 key Escape"           # with nothing open: the quit window
  echo "121 wait 30 screen Volver a selección de personaje"
  echo "125 screenshot $run/quit.png"
  echo "130 click 487 280"
  echo "131 wait 60 file $server Aldric left the world"
  echo "140 key Enter"            # the list: play the same character again
  echo "141 wait 120 log [game] Aldric enters the world on map"
} >"$run/aldric.txt"

client aldric ana Aldric 160 || { echo "the client failed"; fail=1; }
grep -q "Aldric entered the world" "$server" || { echo "Aldric did not enter the world"; fail=1; }
steps="$(grep -c "Aldric stepped to" "$server")"
[ "$steps" = 4 ] || { echo "four taps of the walking key walked $steps steps, not 4"; fail=1; }
entries="$(grep -c "Aldric entered the world" "$server")"
[ "$entries" = 2 ] || { echo "Esc did not close the menu first and then ask to quit ($entries entries)"; fail=1; }
[ "$fail" = 0 ] || { echo "--- server:"; cat "$server"; echo "--- client:"; cat "$run/aldric-client.txt"; }
exit $fail
