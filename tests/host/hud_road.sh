#!/usr/bin/env bash
# hud_road.sh HOST DEVSERVER PACK RUNDIR [SHOT_REGION]: one player logs in with the developer auto-login and plays the
# heads-up display as a player does: reads the console, drinks a potion and eats bread from the inventory, drops the
# bow and looks at it on the floor, says a line on the chat line, opens the spell page (each spell shows its own
# icon), picks "Bola de fuego" there and casts it at
# the training dummy until it falls, and takes a screenshot with the display's key. Played through the host's input
# script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"; region="${5:-}"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# Where things are in the 1280 x 720 window: the world shows in the display's view (954 x 554 at (10, 10)), the own
# tile's centre at (487, 287) and a tile 41 pixels across; the training dummy stands two tiles below the start. The
# side column's inventory has its first row of slots at y 219 (the potion at x 1009, the bread at 1065) and its
# second at 275 (the bow at 1009); the spell page's tab is at (1168, 170), "Bola de fuego" its third row (1057, 255)
# and "Lanzar" below the list (1090, 428). Each step that needs the server's answer waits for it: on the console, on
# the screen (the minimap names the tile the player stands on) or in the server's log.
server="$run/server.txt"
{
  echo "1 wait 180 log [game] Bienvenido a Morvek, Aldric."
  echo "30 screenshot $run/entered.png"
  echo "40 click 1009 219"   # the potion ...
  echo "45 key R"            # ... drunk with the use key
  echo "46 wait 60 file $server Aldric drank Poción roja"
  echo "50 click 1065 219"   # the bread ...
  echo "55 key R"            # ... eaten
  echo "56 wait 60 log [game] Comiste Pan."
  echo "60 click 1009 275"   # the bow ...
  echo "65 key X"            # ... dropped where the player stands
  echo "66 wait 60 file $server Aldric dropped 1 Arco simple"
  echo "70 press D"          # one step right, and a look back at the tile
  echo "72 release D"
  echo "73 wait 60 screen Mapa 1 (51, 55)"
  echo "90 click 446 287"
  echo "91 wait 60 log [game] Ves Arco simple"
  echo "100 key Enter"        # the chat line: open, type, send
  echo "105 type Hola a todos"
  echo "110 key Enter"
  echo "111 wait 60 log Aldric> Hola a todos"
  echo "120 click 1168 170"   # the spell page; its rows are 23 pixels apart, the first one's icon square at (980, 197)
  echo "126 screenshot $run/spells.png"
  echo "130 click 1057 255"
  # Fireballs well apart (the server wants 900 ms between two spells, the book longer; a frame takes at least
  # its 33 ms), at the dummy below the start: one left and two down from where the player now stands. More than
  # the dummy needs are thrown; then the road waits for it to fall.
  for f in $(seq 150 75 750); do
    echo "$f click 1090 428"
    echo "$((f + 10)) click 446 369"
  done
  echo "760 wait 120 log [game] Mataste a Muñeco de práctica"
  echo "770 key F12"          # the display's own screenshot
  echo "771 wait 60 log [game] Captura guardada en"
  echo "780 press W"          # a walk up the free column right of the start, at the walking pace
  echo "840 release W"
} >"$run/aldric.txt"

client aldric ana Aldric 870
rc=$?
log="$run/aldric-client.txt"
[ "$rc" = 0 ] || { echo "the client failed ($rc)"; fail=1; }
grep -q "Aldric entered the world" "$run/server.txt" || { echo "Aldric did not enter the world"; fail=1; }
expect() { # PATTERN WHAT: a line of the client's console
  grep -q "^\[game\] $1" "$log" || { echo "the console did not show $2"; fail=1; }
}
expect "Bienvenido a Morvek, Aldric\." "the greeting"
grep -q "Aldric drank Poción roja (19 left)" "$run/server.txt" || { echo "the potion was not drunk"; fail=1; }
expect "Comiste Pan\." "the bread eaten"
grep -q "Aldric dropped 1 Arco simple at 1 50 55" "$run/server.txt" || { echo "the bow was not dropped"; fail=1; }
expect "Ves Arco simple (1)\." "the bow on the floor"
expect "Aldric> Hola a todos$" "the chat line"
grep -q "Aldric cast Bola de fuego at Muñeco de práctica" "$run/server.txt" || { echo "no fireball reached the dummy"; fail=1; }
grep -q "Aldric slew Muñeco de práctica" "$run/server.txt" || { echo "the dummy did not fall"; fail=1; }
expect "Lanzaste Bola de fuego sobre Muñeco de práctica\." "the fireball cast"
expect "Tu hechizo le quitó [0-9]* puntos de vida a Muñeco de práctica\." "what the fireball took"
expect "Mataste a Muñeco de práctica" "the kill"
if [ -n "$region" ]; then
  # The dart and the healing spell, the book's first two, each show their own picture: two empty squares, or the
  # same stand-in for both, would look alike.
  dart="$("$region" "$run/spells.png" 980 197 24 24 2>/dev/null)"
  heal="$("$region" "$run/spells.png" 980 220 24 24 2>/dev/null)"
  if [ -z "$dart" ] || [ "$dart" = "$heal" ]; then echo "the spell page did not show each spell's icon"; fail=1; fi
fi
# Held W walks at the announced pace, which the server never corrects.
grep -q "faster than the walk" "$run/server.txt" && { echo "the server corrected a step walked at the pace"; fail=1; }
left="$(sed -n 's/.*Aldric left the world at 1 51 \([0-9]*\)$/\1/p' "$run/server.txt" | tail -n 1)"
[ -n "$left" ] && [ "$left" -le 51 ] || { echo "Aldric did not walk up from the start (left at row '$left')"; fail=1; }
shot="$(sed -n 's/^\[game\] Captura guardada en \(.*\)$/\1/p' "$log" | tail -n 1)"
if [ -z "$shot" ]; then
  echo "the client did not say where it saved the screenshot"; fail=1
elif ! [[ "$(basename "$shot")" =~ ^Morvek_[0-9]{8}_[0-9]{6}\.png$ ]]; then
  echo "the screenshot is named $(basename "$shot")"; fail=1
elif [ "$(head -c 8 "$shot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "no PNG where the client said it saved the screenshot ($shot)"; fail=1
fi
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$log"; }
exit $fail
