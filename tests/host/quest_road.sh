#!/usr/bin/env bash
# quest_road.sh HOST DEVSERVER PACK RUNDIR PNG_REGION: a player right-clicks the quest giver in the town, picks
# "Misiones", accepts the quest he offers and finds it in the quest tracker; he closes the journal, steps down to
# the training dummy (the quest's objective) and strikes it until it falls, and the quest moves to 1/1 and is
# done; he hands it in to the giver, who pays its reward. Played through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"; region="$5"
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
source "$(dirname "$0")/road_server.sh"

# The giver stands a few tiles from the city's start, where the player enters; the server says where.
read -r gdx gdy <<<"$(sed -n 's/.*Anselmo gives quests at 1 .*(from the city.s start: \(-*[0-9]*\) \(-*[0-9]*\)).*/\1 \2/p' "$run/server.txt")"
[ -n "$gdy" ] || { echo "the server placed no quest giver in the town"; cat "$run/server.txt"; exit 1; }
# In the 1280 x 720 window the own tile's centre is at (487, 287) and a tile is 41 pixels across. The NPC menu opens
# at the click with its one entry just below and right of it; the offer's "Aceptar misión" button, then the
# journal's close button. The giver comes in with the world the player enters; the menu, the offer and each change
# of the quest are the server's answers, waited for on the screen and the console.
gx=$((487 + 41 * gdx)); gy=$((287 + 41 * gdy))
{
  echo "1 wait 180 log [game] Aldric enters the world on map"
  echo "60 click $gx $gy right"
  echo "61 wait 30 screen Misiones"
  echo "75 click $((gx + 40)) $((gy + 20))"
  echo "76 wait 60 screen Aceptar misión"
  echo "90 screenshot $run/offer.png"
  echo "100 click 706 428"
  echo "101 wait 60 log [game] Aceptaste la misión"
  echo "110 screenshot $run/accepted.png"
  echo "120 click 885 146"
  echo "130 press S"
  echo "136 release S"
  echo "137 wait 60 screen Mapa 1 (50, 56)"
  for f in $(seq 150 15 720); do echo "$f key Space"; done
  echo "730 wait 120 log [game] Cumpliste la misión"
  echo "740 screenshot $run/done.png"
  # One step below the start now: the giver is one tile further up.
  echo "750 click $gx $((gy - 41)) right"
  echo "751 wait 30 screen Misiones"
  echo "765 click $((gx + 40)) $((gy - 21))"
  echo "766 wait 60 log [game] Entregaste la misión"
  echo "790 screenshot $run/handed.png"
} >"$run/steps.txt"

client steps ana Aldric 800 || { echo "the run failed"; cat "$run/steps-client.txt"; exit 1; }
says() { grep -q "^\[game\] $1" "$run/steps-client.txt" || { echo "$2"; fail=1; }; }
says "Aceptaste la misión «Práctica con el muñeco»\." "the quest was not accepted"
grep -q "Aldric slew Muñeco de práctica" "$run/server.txt" || { echo "Aldric did not fell the dummy"; fail=1; }
says "«Práctica con el muñeco»: Muñeco de práctica 1/1\." "the kill did not move the quest on"
says "Cumpliste la misión «Práctica con el muñeco»\." "the quest was not done"
says "Entregaste la misión «Práctica con el muñeco»\. Ganaste 100 monedas de oro" "the quest was not handed in"
[ "$(grep -c "«Práctica con el muñeco»:" "$run/steps-client.txt")" = 1 ] || { echo "the quest counted more than its one kill"; fail=1; }
# The quest tracker, at the top right of the world over a part of the town that stays put while the player does:
# it shows up when the quest is accepted and goes when it is handed in.
tracker() { "$region" "$run/$1.png" 745 18 205 68 || echo "no picture ($1)"; }
[ "$(tracker offer)" != "$(tracker accepted)" ] || { echo "the tracker did not show the accepted quest"; fail=1; }
[ "$(tracker done)" != "$(tracker handed)" ] || { echo "the tracker kept the quest handed in"; fail=1; }
if grep -q "not handled\|refused" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/steps-client.txt"; }
exit $fail
