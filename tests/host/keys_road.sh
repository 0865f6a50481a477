#!/usr/bin/env bash
# keys_road.sh HOST DEVSERVER PACK RUNDIR: keys as a player presses them, against the development server. Four quick
# taps of D, each pressed and let go between two frames, walk four steps; with the item menu open Esc first closes the
# menu, and only the next Esc asks to quit, whose "Volver a selección de personaje" leads to the list, from where
# Enter plays again. Played through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; run="$4"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# In the 1280 x 720 window the side column's inventory has its first slot (the potion) at (1009, 219); the quit
# window stands in the middle of the play area with "Volver a selección de personaje" at (487, 280). Ten seconds
# in (frame 300) the player is long in the world. A "key" step presses and lets go in the same frame.
{
  for f in 300 312 324 336; do echo "$f key D"; done
  echo "400 click 1009 219 right" # the item menu
  echo "420 key Escape"           # closes the menu, nothing else
  echo "440 key Escape"           # with nothing open: the quit window
  echo "460 screenshot $run/quit.png"
  echo "470 click 487 280"
  echo "620 key Enter"            # the list: play the same character again
} >"$run/aldric.txt"

client aldric ana Aldric 760 || { echo "the client failed"; fail=1; }
grep -q "Aldric entered the world" "$run/server.txt" || { echo "Aldric did not enter the world"; fail=1; }
steps="$(grep -c "Aldric stepped to" "$run/server.txt")"
[ "$steps" = 4 ] || { echo "four taps of the walking key walked $steps steps, not 4"; fail=1; }
entries="$(grep -c "Aldric entered the world" "$run/server.txt")"
[ "$entries" = 2 ] || { echo "Esc did not close the menu first and then ask to quit ($entries entries)"; fail=1; }
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/aldric-client.txt"; }
exit $fail
