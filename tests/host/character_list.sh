#!/usr/bin/env bash
# character_list.sh HOST DEVSERVER PACK RUNDIR: a player registers an account that the development server seeds
# with three characters, sees them on the character list, deletes one with the account password and plays
# another, which reaches the game's seam. Typed and clicked through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; run="$4"
devserver_cmd=("$devserver" --seed-characters Aldric,Brisa,Corvo)
source "$(dirname "$0")/road_server.sh"

# Positions in the 1280 x 720 window: "Creá una" on the login screen; on the list "Borrar personaje", then the
# delete dialog's name and password fields.
cat >"$run/steps.txt" <<STEPS
10 click 692 619
12 type lia@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
18 key Enter
60 screenshot $run/list.png
62 key Right
65 click 996 498
70 click 639 366
71 key Ctrl+A
72 type Brisa
73 click 639 414
74 type clave1234
75 key Enter
100 screenshot $run/deleted.png
105 key Enter
STEPS
"$host" --display offscreen --fps 30 --frames 140 --res "$run/pack" --input-script "$run/steps.txt" \
  -- --no-local-server --no-login-tour >"$run/client.txt" 2>&1 ||
  { echo "the run failed"; cat "$run/client.txt"; exit 1; }
fail=0
grep -q "character Aldric seeded for lia@correo.com" "$run/server.txt" || { echo "the account was not seeded"; fail=1; }
grep -q "character Brisa deleted" "$run/server.txt" || { echo "Brisa was not deleted"; fail=1; }
grep -q "Aldric entered the world" "$run/server.txt" || { echo "Aldric did not enter the world"; fail=1; }
grep -q "\[world\] map [0-9]* .* loaded" "$run/client.txt" ||
  { echo "the client did not reach the game"; fail=1; }
if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
[ -s "$run/list.png" ] && [ -s "$run/deleted.png" ] || { echo "no screenshots"; fail=1; }
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/client.txt"; }
exit $fail
