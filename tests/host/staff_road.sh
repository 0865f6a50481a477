#!/usr/bin/env bash
# staff_road.sh HOST DEVSERVER PACK RUNDIR: an administrator (Vera) and a player (Brisa) in the town at once, both
# with characters the development server seeded. Vera opens the staff panel from its button and summons an orc,
# closes the panel, looks at the orc beside her in the world and strikes it down with the staff command; then she
# finds Brisa by a character search, gives her experience from her sheet and jails her for a minute with a reason.
# Brisa is told the experience and the sentence, gets the jail clock and stands in the cell. Played through the
# host's input script, offscreen, both clients at once; the server's log says what it did.
host="$1"; devserver="$2"; pack="$3"; area="$4"
reason="Insultos en el chat"
devserver_cmd=("$devserver" --seed-characters "vera@morvek.local=Vera,bruno@morvek.local=Brisa" --staff vera@morvek.local=7)
source "$(dirname "$0")/road_server.sh"

# Both start on the town's start tile; Vera goes on once both are in the world. The panel covers the display's view
# (954 x 554 at (10, 10)); its staff button sits at the view's bottom left corner, its close seal at the top right.
# The creatures page shows first, a row per creature with its "Invocar" button; the amount dialog takes the count
# with Enter. A summoned creature takes the first free tile beside the summoner, the one below first (the own
# tile's centre is (487, 287), a tile is 41 px), and a click on a tile looks at it. "Personajes" lists the
# characters matching the name typed, each with "Ver" for the sheet; the sheet's "Experiencia" page adds what is
# typed in its field on Enter; "Encarcelar" asks the minutes (10 at first; nine clicks on "−" make one) and the
# reason. Every step that needs the server's answer waits for it, on the screen, the console or the server's log.
srv="$run/server.txt"
cat >"$run/vera.txt" <<STEPS
1 wait 180 log [game] Vera enters the world on map
2 wait 180 file $srv Brisa entered the world
30 click 38 536
31 wait 60 screen Acciones
60 click 876 308
61 wait 30 screen Invocar
90 key Enter
91 wait 60 log [game] Invocaste 1 × Orco.
110 click 940 30
130 click 487 328
131 wait 60 log [game] Ves a Orco.
150 key Enter
154 type /mata
158 key Enter
159 wait 60 file $srv Vera slew Orco
180 click 38 536
200 click 377 70
220 click 200 118
222 type Bri
223 wait 60 screen 1 personaje
290 click 886 251
291 wait 60 screen ◀ Volver al listado
340 click 249 302
370 click 183 450
372 type 1000
374 key Enter
375 wait 60 file $srv Vera gave 1000 experience to Brisa
410 click 817 249
411 wait 60 screen Minutos
440 type $reason
$(for f in $(seq 445 3 469); do echo "$f click 459 280"; done)
480 click 545 370
481 wait 60 file $srv Vera jailed Brisa for 1 min
STEPS
# Brisa stays until she stands in the cell; her screenshots then show the jail clock to whoever looks.
cat >"$run/brisa.txt" <<STEPS
1 wait 180 log [game] Brisa enters the world on map
2 wait 600 log [game] Estás en la cárcel por 1 min.
3 wait 60 file $srv Brisa is in jail at
30 screenshot $run/brisa-jailed.png
120 screenshot $run/brisa-later.png
STEPS

together vera vera Vera 490 brisa bruno Brisa 130
check() { # FILE REGEX WHAT
  grep -q -- "$2" "$1" || { echo "$3"; fail=1; }
}
server="$run/server.txt"
for who in Vera Brisa; do check "$server" "$who entered the world" "$who did not enter the world"; done
check "$run/vera-client.txt" "\[game\] Invocaste 1 × Orco\." "Vera's console did not tell the summoning"
check "$run/vera-client.txt" "\[game\] Ves a Orco\." "Vera did not see the orc in the world"
check "$server" "Vera slew Orco" "Vera's /mata did not reach the orc"
check "$server" "Vera gave 1000 experience to Brisa" "the server did not give Brisa the experience"
check "$run/brisa-client.txt" "\[game\] Vera te dio 1000 puntos de experiencia\." "Brisa was not told the experience"
check "$server" "Vera jailed Brisa for 1 min: $reason" "the server did not jail Brisa for a minute with the reason"
check "$run/brisa-client.txt" "\[game\] Estás en la cárcel por 1 min\. Motivo: $reason" "Brisa was not told the sentence"
read -r jmap jx jy <<<"$(sed -n 's/.*Brisa is in jail at \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3/p' "$server" | head -1)"
[ -n "$jmap" ] || { echo "Brisa was not put in the cell"; fail=1; }
# A slow machine may see the minute served before the end; otherwise she is still in the cell.
grep -q "Brisa served the sentence" "$server" || check "$server" "Brisa left the world at $jmap $jx $jy" "Brisa was not in the cell at the end"
if grep -q "not handled\|refused" "$server"; then echo "the server left a request unanswered or refused the staff"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$server"; echo "--- clients:"; cat "$run"/*-client.txt; }
exit $fail
