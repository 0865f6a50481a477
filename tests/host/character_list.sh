#!/usr/bin/env bash
# character_list.sh HOST DEVSERVER PACK RUNDIR: a player registers an account that the development server seeds
# with three characters, sees them on the character list, deletes one with the account password and plays
# another, which enters the game. Typed and clicked through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"
devserver_cmd=("$devserver" --seed-characters Aldric,Brisa,Corvo)
source "$(dirname "$0")/road_server.sh"

# Positions in the 1280 x 720 window: "Creá una" on the login screen; on the list "Borrar personaje", then the
# delete dialog's name and password fields. The list, the deletion and the world are the server's answers.
cat >"$run/steps.txt" <<STEPS
1 wait 120 screen Creá una
10 click 692 619
11 wait 10 screen Crear tu cuenta
12 type lia@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
18 key Enter
19 wait 120 screen Borrar personaje
30 screenshot $run/list.png
32 key Right
35 click 996 498
36 wait 10 screen Borrar para siempre
40 click 639 366
41 key Ctrl+A
42 type Brisa
43 click 639 414
44 type clave1234
45 key Enter
46 wait 120 file $run/server.txt character Brisa deleted
60 screenshot $run/deleted.png
65 key Enter
66 wait 180 log enters the world on map
STEPS
play steps 70
grep -q "character Aldric seeded for lia@correo.com" "$run/server.txt" || { echo "the account was not seeded"; fail=1; }
grep -q "character Brisa deleted" "$run/server.txt" || { echo "Brisa was not deleted"; fail=1; }
grep -q "Aldric entered the world" "$run/server.txt" || { echo "Aldric did not enter the world"; fail=1; }
grep -q "\[game\] .* enters the world on map " "$run/steps-client.txt" ||
  { echo "the client did not reach the game"; fail=1; }
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ -s "$run/list.png" ] && [ -s "$run/deleted.png" ] || { echo "no screenshots"; fail=1; }
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/steps-client.txt"; }
exit $fail
