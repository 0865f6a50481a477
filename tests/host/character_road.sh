#!/usr/bin/env bash
# character_road.sh HOST DEVSERVER PACK RUNDIR: a player registers, finds the character list empty and opens the
# creation screen, types a name, picks race, gender, class, head, home city and realm and spreads skill points by
# clicks, and creates with Enter: the new character enters the world (the client reaches the game). The next
# start logs in and finds it on the list, and Enter plays it into the world; the last start deletes it with the
# account password and the list is empty again. Typed and clicked through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"
devserver_cmd=("$devserver")
source "$(dirname "$0")/road_server.sh"

# Positions in the 1280 x 720 window. Login: "Creá una". Empty list: "Crear personaje". Creation: the Enano race
# card, Mujer, Guerrero, the next head, the next city, the Reino de Duskhal banner, the skills tab, three points
# on the first skill and one on the sixth; the name field keeps the keyboard, so Enter creates.
cat >"$run/create.txt" <<STEPS
1 wait 120 screen Creá una
10 click 692 619
11 wait 10 screen Crear tu cuenta
12 type ana@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
18 key Enter
19 wait 120 screen Crear personaje
30 screenshot $run/empty.png
35 click 996 344
36 wait 30 screen Nace un nuevo héroe
42 type Brunilda
44 click 266 255
46 click 341 338
48 click 303 412
50 click 700 588
52 click 791 528
54 click 731 141
56 click 1094 119
58 click 1144 177
60 click 1144 177
62 click 1144 177
64 click 1144 327
66 screenshot $run/creation.png
68 key Enter
69 wait 180 log [game] Brunilda enters the world on map
STEPS
# Logging in again: the list shows her, and Enter plays the selected character.
cat >"$run/play.txt" <<STEPS
1 wait 120 screen Ingresar al reino
10 type ana@correo.com
11 key Enter
12 type clave1234
13 key Enter
14 wait 120 screen Borrar personaje
30 screenshot $run/list.png
35 key Enter
36 wait 180 log [game] Brunilda enters the world on map
STEPS
# And once more: "Borrar personaje", then the delete dialog's name and password fields; the list is empty again.
cat >"$run/delete.txt" <<STEPS
1 wait 120 screen Ingresar al reino
10 type ana@correo.com
11 key Enter
12 type clave1234
13 key Enter
14 wait 120 screen Borrar personaje
30 click 996 498
31 wait 10 screen Borrar para siempre
35 click 639 366
36 key Ctrl+A
37 type Brunilda
38 click 639 414
39 type clave1234
40 key Enter
41 wait 120 screen Crear personaje
50 screenshot $run/deleted.png
STEPS
play create 75
play play 40
play delete 55
fail=0
grep -q "account created for ana@correo.com" "$run/server.txt" || { echo "no account was created"; fail=1; }
grep -q "character Brunilda created" "$run/server.txt" || { echo "Brunilda was not created"; fail=1; }
[ "$(grep -c "Brunilda entered the world" "$run/server.txt")" = 2 ] ||
  { echo "Brunilda did not enter the world on creation and from the list"; fail=1; }
for step in create play; do
  grep -q "\[game\] .* enters the world on map " "$run/$step-client.txt" ||
    { echo "the $step run did not reach the game"; fail=1; }
done
grep -q "character Brunilda deleted" "$run/server.txt" || { echo "Brunilda was not deleted"; fail=1; }
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
for shot in empty creation list deleted; do [ -s "$run/$shot.png" ] || { echo "no $shot screenshot"; fail=1; }; done
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run"/*-client.txt; }
exit $fail
