#!/usr/bin/env bash
# login_road.sh HOST DEVSERVER PACK RUNDIR: a player registers an account on the login screen with
# "Recordarme" ticked and reaches the character list; the next start offers the remembered session,
# and Enter logs in with it. Typed and clicked through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; area="$4"
devserver_cmd=("$devserver")
source "$(dirname "$0")/road_server.sh"

# Positions in the 1280 x 720 window: "Creá una", then (account creation) "Recordarme". Each run ends on the
# character list, the server's answer.
cat >"$run/register.txt" <<'STEPS'
1 wait 120 screen Creá una
10 click 692 619
11 wait 10 screen Crear tu cuenta
12 type ana@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
17 click 443 545
18 key Enter
19 wait 120 screen Crear personaje
STEPS
cat >"$run/again.txt" <<STEPS
1 wait 120 screen Entrar como
15 screenshot $run/remembered.png
20 key Enter
21 wait 120 screen Crear personaje
STEPS
play register 30
play again 30
grep -q "account created for ana@correo.com" "$run/server.txt" || { echo "no account was created"; fail=1; }
grep -q "ana@correo.com signs in and is remembered" "$run/server.txt" || { echo "the first run did not sign in remembered"; fail=1; }
grep -q "ana@correo.com signs in with a remembered session" "$run/server.txt" || { echo "the second run did not use the remembered session"; fail=1; }
[ -s "$run/user/cuenta.cfg" ] || { echo "no remembered account was saved"; fail=1; }
if grep -q "ana@correo.com" "$run/user/cuenta.cfg"; then echo "the remembered account is stored in the clear"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/register-client.txt" "$run/again-client.txt"; }
exit $fail
