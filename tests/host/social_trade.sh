#!/usr/bin/env bash
# social_trade.sh HOST DEVSERVER PACK RUNDIR: Aldric asks Brisa to trade from the menu over her and she says yes;
# he offers ten red potions and 200 gold, she offers five loaves; both confirm and both accept, and the server's
# log shows both bags and purses after the swap. Played through the host's input script, offscreen, both clients
# at once, the clicks and keys a player uses.
host="$1"; devserver="$2"; pack="$3"; run="$4"
source "$(dirname "$0")/social_setup.sh"

# Brisa steps up off the start tile, right above Aldric: in his view her head reaches (487, 205). The trade window
# fills the view: the bag on the left, the amount and the gold field in the middle, the own offer on the right; its
# lower part (the partner's offer and Aceptar) shows once the scroll bar's track is clicked below the grip. Each
# side waits well past the other's last change before confirming, and accepting is clicked again later, in case
# the other had not confirmed yet (a click once the window is gone only looks at a tile).
cat >"$run/aldric.txt" <<'STEPS'
420 click 487 205 right
432 click 535 249
600 click 145 126
604 click 475 118
606 key Ctrl+A
608 type 10
612 click 506 232
625 click 458 337
627 type 200
631 click 565 337
800 click 740 325
820 click 850 520
1000 click 677 517
1150 click 677 517
1300 click 677 517
1330 screenshot user://aldric-trade.png
STEPS
cat >"$run/brisa.txt" <<'STEPS'
300 press W
302 release W
540 click 550 318
660 click 197 126
664 click 475 118
666 key Ctrl+A
668 type 5
672 click 506 232
880 click 740 325
900 click 850 520
1080 click 677 517
1230 click 677 517
1260 screenshot user://brisa-trade.png
STEPS

together aldric ana Aldric 1450 brisa bruno Brisa 1400

grep -q "\[game\] Invitaste a Brisa a comerciar\." "$run/aldric-client.txt" || { echo "Aldric's console did not tell the invitation"; fail=1; }
has "Aldric's bag and purse are not what the trade leaves" "Aldric traded with Brisa; gold 17800; holds Poción roja 10, Pan 15,"
has "Brisa's bag and purse are not what the trade leaves" "Brisa traded with Aldric; gold 18200; holds Poción roja 30, Pan 5,"
[ "$(grep -c "traded with" "$run/server.txt")" = 2 ] || { echo "the trade did not happen exactly once"; fail=1; }
finish
