#!/usr/bin/env bash
# social_shop.sh HOST DEVSERVER PACK RUNDIR: Aldric buys five loaves from the merchant and sells them back, stores
# potions and gold in his vault and takes part of them out again, and sends gold from his vault to Brisa, who is
# online and reads it in her console; then Brisa comes back alone and takes that gold out of her own vault. Played
# through the host's input script, offscreen, with the clicks and keys a player uses; the server's log says what
# each character holds after every move.
host="$1"; devserver="$2"; pack="$3"; area="$4"
source "$(dirname "$0")/social_setup.sh"

# Both start on the town's start tile (the own tile's centre is at (487, 287), a tile is 41 px). The merchant stands
# one tile right and one down, the banker one left and one down; a right click opens the NPC's menu under the
# pointer. The windows open in the display's view: the shop's and the vault's goods on the left, the bag on the right,
# the amount field and the gold field below.
# Each step that needs the server waits for its answer: the NPC's menu and window on the screen, each purchase,
# sale and move in the server's log.
srv="$run/server.txt"
cat >"$run/aldric.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
2 wait 600 file $run/brisa-client.txt "Mapa 1 (50, 56)": met
# The shop: the loaves (third goods slot), four times "+" to five, buy; then the loaves in the bag, five, sell.
30 click 528 328 right
31 wait 30 screen Comerciar
38 click 576 348
39 wait 60 screen Comprar
70 click 340 150
75 click 365 505
78 click 365 505
81 click 365 505
84 click 365 505
90 click 340 361
91 wait 60 file $srv Aldric bought 5 Pan
120 click 582 150
126 click 305 505
128 key Ctrl+A
130 type 5
134 click 633 361
135 wait 60 file $srv Aldric sold 5 Pan
160 screenshot user://shop.png
165 click 758 55
# The vault: ten potions and 500 gold in, four potions and 200 gold out.
190 click 446 328 right
191 wait 30 screen Bóveda
198 click 484 348
199 wait 60 screen Depositar oro
230 click 530 150
235 click 305 460
237 key Ctrl+A
239 type 10
243 click 633 362
244 wait 60 file $srv Aldric stored 10 in the vault
260 click 286 505
262 type 500
266 click 427 505
267 wait 60 file $srv Aldric deposited 500 gold
285 click 236 150
290 click 305 460
292 key Ctrl+A
294 type 4
298 click 340 362
299 wait 60 file $srv Aldric took 4 from the vault
320 click 286 505
322 key Ctrl+A
324 type 200
328 click 563 505
329 wait 60 file $srv Aldric withdrew 200 gold
350 screenshot user://vault.png
# The transfer form over the vault: 250 of the 300 left to Brisa, and yes to the question.
360 click 693 505
361 wait 30 screen Destinatario
390 type Brisa
395 click 486 322
397 type 250
402 click 558 457
425 click 550 328
426 wait 60 file $srv Aldric sent 250 gold to Brisa
450 screenshot user://transfer.png
STEPS
# Brisa steps down out of Aldric's tile and stays until the transfer reached her; back alone later, she takes the
# 250 out of her vault. She stands one below the start: the banker is one tile left of her.
cat >"$run/brisa.txt" <<STEPS
1 wait 180 log [game] Brisa enters the world on map
30 press S
32 release S
33 wait 60 screen Mapa 1 (50, 56)
34 wait 300 log [game] Aldric te transfirió 250 monedas
STEPS
cat >"$run/brisa-back.txt" <<STEPS
1 wait 180 log [game] Brisa enters the world on map
30 click 446 287 right
31 wait 30 screen Bóveda
38 click 484 307
39 wait 60 screen Depositar oro
70 click 286 505
72 type 250
76 click 563 505
77 wait 60 file $srv Brisa withdrew 250 gold
100 screenshot user://brisa-vault.png
STEPS

together brisa bruno Brisa 40 aldric ana Aldric 460
client brisa bruno Brisa 110 brisa-back || { echo "Brisa's second client failed"; fail=1; }

has "Aldric did not buy five loaves" "Aldric bought 5 Pan; gold 17980, vault gold 0; holds Poción roja 20, Pan 15,"
has "Aldric did not sell them back" "Aldric sold 5 Pan; gold 17985, vault gold 0; holds Poción roja 20, Pan 10,"
has "Aldric did not store ten potions" "Aldric stored 10 in the vault; .*holds Poción roja 10,"
has "Aldric did not deposit 500 gold" "Aldric deposited 500 gold; gold 17485, vault gold 500;"
has "Aldric did not take four potions back" "Aldric took 4 from the vault; .*holds Poción roja 14,"
has "Aldric did not withdraw 200 gold" "Aldric withdrew 200 gold; gold 17685, vault gold 300;"
has "Aldric did not send Brisa 250 gold" "Aldric sent 250 gold to Brisa (their vault gold 250); gold 17685, vault gold 50;"
has "Brisa did not take the gold out of her vault" "Brisa withdrew 250 gold; gold 18250, vault gold 0;"
grep -q "\[game\] Aldric te transfirió 250 monedas a la bóveda\." "$run/brisa-client.txt" ||
  { echo "Brisa's console did not tell the transfer"; fail=1; }
finish
