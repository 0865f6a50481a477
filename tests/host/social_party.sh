#!/usr/bin/env bash
# social_party.sh HOST DEVSERVER PACK RUNDIR: Aldric invites Brisa to a party from the menu over her, she joins from
# the question that pops up and both see the party; then Aldric founds a clan from the game menu's clan window.
# Played through the host's input script, offscreen, both clients at once; the server's log says who is in the
# party and which clan was founded, the consoles what each player was told.
host="$1"; devserver="$2"; pack="$3"; area="$4"
source "$(dirname "$0")/social_setup.sh"

# Brisa steps up off the start tile, so she stands right above Aldric: in his view her figure is the one whose head
# reaches (487, 205), above his own; he right-clicks her once her client showed her there (and a second for the
# server to pass her step on). Her question shows at the top of her view.
cat >"$run/aldric.txt" <<STEPS
1 wait 180 log [game] Aldric enters the world on map
2 wait 600 file $run/brisa-client.txt "Mapa 1 (50, 54)": met
32 click 487 205 right
33 wait 30 screen Invitar al grupo
44 click 552 276
45 wait 60 log [game] Invitaste a Brisa a tu grupo.
46 wait 120 file $run/server.txt party led by Aldric: Aldric, Brisa
# The game menu (top right), its clan page, the clan window, its founding tab: a name, a description, found.
70 click 1212 25
85 click 121 70
105 click 486 348
130 click 686 135
150 click 486 218
152 type Lobos Grises
160 click 486 430
162 type Cazadores del norte
170 click 486 479
171 wait 60 file $run/server.txt Aldric founded the clan Lobos Grises
200 screenshot user://clan.png
STEPS
cat >"$run/brisa.txt" <<STEPS
1 wait 180 log [game] Brisa enters the world on map
30 press W
32 release W
33 wait 60 screen Mapa 1 (50, 54)
34 wait 180 screen Unirme
40 click 585 78
41 wait 60 file $run/server.txt party led by Aldric: Aldric, Brisa
70 screenshot user://party.png
STEPS

together aldric ana Aldric 210 brisa bruno Brisa 80

has "Brisa did not join Aldric's party" "party led by Aldric: Aldric, Brisa$"
grep -q "\[game\] Invitaste a Brisa a tu grupo\." "$run/aldric-client.txt" || { echo "Aldric's console did not tell the invitation"; fail=1; }
has "Aldric did not found the clan" "Aldric founded the clan Lobos Grises$"
finish
