#!/usr/bin/env bash
# social_trade.sh HOST DEVSERVER PACK RUNDIR: Aldric asks Brisa to trade from the menu over her and she says yes;
# he offers ten red potions and 200 gold, she offers five loaves; both confirm and both accept, and the server's
# log shows both bags and purses after the swap. Played through the host's input script, offscreen, both clients
# at once, the clicks and keys a player uses.
host="$1"; devserver="$2"; pack="$3"; area="$4"
source "$(dirname "$0")/social_setup.sh"

# Brisa steps up off the start tile, right above Aldric: in his view her head reaches (487, 205). The trade window
# fills the view: the bag on the left, the amount and the gold field in the middle, then the own offer and the
# partner's side by side, with "Confirmar oferta" and "Aceptar" below them. Each
# side goes on when the other's client showed what it needs: a wait met is logged by the client ("... "TU OFERTA":
# met" once its offer is in, "... "Oferta confirmada": met" once it confirmed), and the other's script waits for
# that line, then a second for the server to pass the change on.
cat >"$run/aldric.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
2 wait 600 file $run/brisa-client.txt "Mapa 1 (50, 54)": met
32 click 487 205 right
33 wait 30 screen Comerciar
44 click 535 240
45 wait 60 log [game] Invitaste a Brisa a comerciar.
46 wait 120 screen Confirmar oferta
70 click 60 138
74 click 369 133
76 key Ctrl+A
78 type 10
82 click 400 244
95 click 352 347
97 type 200
101 click 458 347
130 wait 10 screen TU OFERTA
131 wait 600 file $run/brisa-client.txt "TU OFERTA": met
161 click 624 321
162 wait 60 screen Oferta confirmada
181 wait 600 file $run/brisa-client.txt "Oferta confirmada": met
211 click 784 321
212 wait 120 file $run/server.txt Aldric traded with Brisa
230 screenshot user://aldric-trade.png
STEPS
cat >"$run/brisa.txt" <<STEPS
1 wait 180 log [game] Brisa enters the world on map
30 press W
32 release W
33 wait 60 screen Mapa 1 (50, 54)
34 wait 180 screen Comerciar
40 click 550 318
41 wait 60 screen Confirmar oferta
60 click 108 138
64 click 369 133
66 key Ctrl+A
68 type 5
72 click 400 244
100 wait 10 screen TU OFERTA
101 wait 600 file $run/aldric-client.txt "TU OFERTA": met
131 click 624 321
132 wait 60 screen Oferta confirmada
151 wait 600 file $run/aldric-client.txt "Oferta confirmada": met
181 click 784 321
182 wait 120 file $run/server.txt Brisa traded with Aldric
200 screenshot user://brisa-trade.png
STEPS

together aldric ana Aldric 240 brisa bruno Brisa 210

grep -q "\[game\] Invitaste a Brisa a comerciar\." "$run/aldric-client.txt" || { echo "Aldric's console did not tell the invitation"; fail=1; }
has "Aldric's bag and purse are not what the trade leaves" "Aldric traded with Brisa; gold 17800; holds Poción roja 10, Pan 15,"
has "Brisa's bag and purse are not what the trade leaves" "Brisa traded with Aldric; gold 18200; holds Poción roja 30, Pan 5,"
[ "$(grep -c "traded with" "$run/server.txt")" = 2 ] || { echo "the trade did not happen exactly once"; fail=1; }
finish
