#!/usr/bin/env bash
# social_shop.sh HOST DEVSERVER PACK RUNDIR: Aldric buys five loaves from the merchant and sells them back, stores
# potions and gold in his vault and takes part of them out again, and sends gold from his vault to Brisa, who is
# online and reads it in her console; then Brisa comes back alone and takes that gold out of her own vault. Played
# through the host's input script, offscreen, with the clicks and keys a player uses; the server's log says what
# each character holds after every move.
host="$1"; devserver="$2"; pack="$3"; run="$4"
source "$(dirname "$0")/social_setup.sh"

# Both start on the town's start tile (the own tile's centre is at (487, 287), a tile is 41 px). The merchant stands
# one tile right and one down, the banker one left and one down; a right click opens the NPC's menu under the
# pointer. The windows open in the display's view: the shop's and the vault's goods on the left, the bag on the right,
# the amount field and the gold field below.
cat >"$run/aldric.txt" <<'STEPS'
# The shop: the loaves (third goods slot), four times "+" to five, buy; then the loaves in the bag, five, sell.
300 click 528 328 right
308 click 576 348
340 click 340 150
345 click 365 505
348 click 365 505
351 click 365 505
354 click 365 505
360 click 340 361
390 click 582 150
396 click 305 505
398 key Ctrl+A
400 type 5
404 click 633 361
430 screenshot user://shop.png
435 click 758 55
# The vault: ten potions and 500 gold in, four potions and 200 gold out.
460 click 446 328 right
468 click 484 348
500 click 530 150
505 click 305 460
507 key Ctrl+A
509 type 10
513 click 633 362
530 click 286 505
532 type 500
536 click 427 505
555 click 236 150
560 click 305 460
562 key Ctrl+A
564 type 4
568 click 340 362
590 click 286 505
592 key Ctrl+A
594 type 200
598 click 563 505
620 screenshot user://vault.png
# The transfer form over the vault: 250 of the 300 left to Brisa, and yes to the question.
630 click 693 505
660 type Brisa
665 click 486 322
667 type 250
672 click 558 457
695 click 550 328
720 screenshot user://transfer.png
STEPS
# Brisa steps down out of Aldric's tile and waits; back alone later, she takes the 250 out of her vault.
printf '300 press S\n302 release S\n' >"$run/brisa.txt"
# She stands one below the start: the banker is one tile left of her.
cat >"$run/brisa-back.txt" <<'STEPS'
300 click 446 287 right
308 click 484 307
340 click 286 505
342 type 250
346 click 563 505
370 screenshot user://brisa-vault.png
STEPS

together brisa bruno Brisa 1100 aldric ana Aldric 900
client brisa bruno Brisa 500 brisa-back || { echo "Brisa's second client failed"; fail=1; }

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
