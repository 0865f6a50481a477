#!/usr/bin/env bash
# social_party.sh HOST DEVSERVER PACK RUNDIR: Aldric invites Brisa to a party from the menu over her, she joins from
# the question that pops up and both see the party; then Aldric founds a clan from the game menu's clan window.
# Played through the host's input script, offscreen, both clients at once; the server's log says who is in the
# party and which clan was founded, the consoles what each player was told.
host="$1"; devserver="$2"; pack="$3"; run="$4"
source "$(dirname "$0")/social_setup.sh"

# Brisa steps up off the start tile, so she stands right above Aldric: in his view her figure is the one whose head
# reaches (487, 205), above his own. Her question shows at the top of her view.
cat >"$run/aldric.txt" <<'STEPS'
420 click 487 205 right
432 click 552 294
# The game menu (top right), its clan page, the clan window, its founding tab: a name, a description, found.
700 click 1212 25
715 click 121 70
735 click 486 348
760 click 686 135
780 click 486 218
782 type Lobos Grises
790 click 486 430
792 type Cazadores del norte
800 click 486 498
840 screenshot user://clan.png
STEPS
cat >"$run/brisa.txt" <<'STEPS'
300 press W
302 release W
550 click 585 78
640 screenshot user://party.png
STEPS

together aldric ana Aldric 1000 brisa bruno Brisa 800

has "Brisa did not join Aldric's party" "party led by Aldric: Aldric, Brisa$"
grep -q "\[game\] Invitaste a Brisa a tu grupo\." "$run/aldric-client.txt" || { echo "Aldric's console did not tell the invitation"; fail=1; }
has "Aldric did not found the clan" "Aldric founded the clan Lobos Grises$"
finish
