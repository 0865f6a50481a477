#!/usr/bin/env bash
# login_road.sh HOST DEVSERVER PACK RUNDIR: a player registers an account on the login screen with
# "Recordarme" ticked and reaches the character list; the next start offers the remembered session,
# and Enter logs in with it. Typed and clicked through the host's input script, offscreen.
host="$1"; devserver="$2"; pack="$3"; run="$4"
rm -rf "$run" && mkdir -p -m 700 "$run" || exit 1
export XDG_RUNTIME_DIR="$run" MORVEK_USER_DIR="$run/user"
unset MRV_DEV_MULTI_CLIENT MRV_MACHINE_ID
. "$(dirname "$0")/devserver_run.sh"
# The pack with this server as the build's own, so the remembered session is offered for it.
start_devserver "$run" "$pack"

# Positions in the 1280 x 720 window: "Creá una", then (account creation) "Recordarme".
cat >"$run/register.txt" <<'STEPS'
10 click 692 619
12 type ana@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
17 click 443 528
18 key Enter
STEPS
printf '15 screenshot %s/remembered.png\n20 key Enter\n' "$run" >"$run/again.txt"
play() {
  "$host" --display offscreen --fps 30 --frames "$2" --res "$run/pack" --input-script "$run/$1.txt" \
    -- --no-local-server --no-login-tour >"$run/$1-client.txt" 2>&1 ||
    { echo "the $1 run failed"; cat "$run/$1-client.txt"; exit 1; }
}
play register 120
play again 90
fail=0
grep -q "account created for ana@correo.com" "$run/server.txt" || { echo "no account was created"; fail=1; }
grep -q "ana@correo.com signs in and is remembered" "$run/server.txt" || { echo "the first run did not sign in remembered"; fail=1; }
grep -q "ana@correo.com signs in with a remembered session" "$run/server.txt" || { echo "the second run did not use the remembered session"; fail=1; }
[ -s "$run/user/cuenta.cfg" ] || { echo "no remembered account was saved"; fail=1; }
if grep -q "ana@correo.com" "$run/user/cuenta.cfg"; then echo "the remembered account is stored in the clear"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- client:"; cat "$run/register-client.txt" "$run/again-client.txt"; }
exit $fail
