#!/usr/bin/env bash
# playthrough.sh HOST DEVSERVER PACK RUNDIR SHOT_REGION: the whole game as a newcomer plays it, through the real host
# offscreen against the development server. Ana registers on the login screen and creates Brunilda, who enters the
# town; with Brisa (a second client) standing by, Brunilda buys and sells at Tobías's shop, deposits at the vault,
# fells the training dummy, accepts a quest and sees it tracked, trades with Brisa and forms a party with her; she
# opens every window of the game menu and every page of the options, rebinds a key, opens the world map and takes a
# screenshot; then she walks through the town's east exit into the next map, goes back to the character list and
# quits. Last, a staff account opens its panel and jails Brisa. Each step that needs the world or the server's answer
# waits for it (the console, the screen, the server's log), and each step checks what the player sees: a console line ("[game] ..."),
# a line the server logs, a saved file or a screenshot rectangle compared within a tolerance. The pictures are kept
# in RUNDIR/shots; with MORVEK_PLAY_PICTURES=DIR a passing run also copies those of every screen and window there as
# play-NAME.png (docs/screens holds them).
host="$1"; devserver="$2"; pack="$3"; area="$4"; region="$5"

# Steps named here are left out, for a run that needs only the others (e.g. skip="loot quest").
skip=""

devserver_cmd=("$devserver" --respawn-ms 600000 --staff vigia@morvek.local --seed-characters "bruno@morvek.local=Brisa,vigia@morvek.local=Vigia")
source "$(dirname "$0")/playthrough_lib.sh"

# ---- A newcomer: the login screen's "Creá una", the account form, the empty list's "Crear personaje", then the
# creation screen (the Enano card, Mujer, Guerrero, the next head, the Reino de Duskhal banner, three skill points);
# Enter creates and the new character enters the world.
cat >"$run/newcomer.txt" <<STEPS
1 wait 120 screen Creá una
8 screenshot $(shot login)
10 click 692 619
11 wait 10 screen Crear tu cuenta
12 type ana@correo.com
13 key Enter
14 type clave1234
15 key Enter
16 type clave1234
18 key Enter
19 wait 120 screen Crear personaje
50 screenshot $(shot list-empty)
55 click 996 344
56 wait 30 screen Nace un nuevo héroe
62 type Brunilda
64 click 266 255
66 click 341 338
68 click 303 412
70 click 700 588
74 click 731 141
76 click 1094 119
78 click 1144 177
80 click 1144 177
82 click 1144 177
86 screenshot $(shot creation)
88 key Enter
89 wait 180 log [game] Brunilda enters the world on map
140 screenshot $(shot town)
STEPS
play newcomer 150
saw "$run/server.txt" "account created for ana@correo.com" "no account was created"
saw "$run/server.txt" "character Brunilda created" "Brunilda was not created"
saw "$run/server.txt" "Brunilda entered the world at 1 50 55" "Brunilda did not enter the town at its start"
saw "$run/newcomer-client.txt" "^\[game\] Brunilda enters the world on map 1$" "the client did not reach the town"
saw "$run/newcomer-client.txt" "^\[game\] Bienvenido a Morvek, Brunilda\.$" "the welcome line did not reach the console"
differs login list-empty 300 150 680 420 "the login screen did not give way to the character list"
differs list-empty creation 300 150 680 420 "the creation screen did not open"

# ---- Brisa comes online and steps one right of the start, out of the way; she stays until the staff have jailed
# her. She agrees to everything, as a friend at the next keyboard would: again and again she clicks where the party
# invitation's "Unirme", the trade question's "Comerciar", the trade's "Confirmar oferta" and "Aceptar" come up;
# with none of them open, those clicks only look at the town.
{
  echo "1 wait 180 log [game] Brisa enters the world on map"
  echo "100 press D"; echo "102 release D"
  echo "140 screenshot $(shot brisa-start)"
  for f in $(seq 150 10 40000); do
    echo "$f click 585 79"; echo "$((f + 2)) click 550 318"; echo "$((f + 4)) click 624 321"
    echo "$((f + 8)) click 784 321"
    [ $((f % 150)) = 0 ] && echo "$((f + 9)) screenshot $(shot brisa-now)"
  done
} >"$run/brisa.txt"
client_in_background brisa bruno Brisa 40100
brisa=$client_pid
wait_for "$run/server.txt" "Brisa entered the world" 300 || problem "Brisa did not enter the world"
wait_for "$run/brisa-client.txt" "brisa-start\.png" 120 || problem "Brisa did not step out of the way"

# ---- The town. Brunilda steps down to (50, 56): Tobías's shop stands right of her, the banker left, the dummy below.
# Bumping into someone turns her to face him, and E deals with whom she faces. At the shop she buys a loaf (the third
# shelf slot, "Comprar"), then sells one from her bag ("Vender"); at the vault she deposits her potions. Then she
# strikes the dummy until it falls.
srv="$run/server.txt"
{
  echo "1 wait 180 log [game] Brunilda enters the world on map"
  echo "100 press S"; echo "102 release S"
  echo "103 wait 60 screen Mapa 1 (50, 56)"
  echo "110 screenshot $(shot town-before)"
  echo "115 press D"; echo "116 release D"
  echo "125 key E"
  echo "126 wait 60 screen Comprar"
  echo "145 screenshot $(shot shop)"
  echo "150 click 339 150"; echo "153 click 339 361"
  echo "154 wait 60 file $srv Brunilda bought"
  echo "170 screenshot $(shot shop-bought)"
  echo "175 click 581 150"; echo "178 click 633 361"
  echo "179 wait 60 file $srv Brunilda sold"
  echo "195 screenshot $(shot shop-sold)"
  echo "200 key Escape"
  echo "210 press A"; echo "211 release A"
  echo "220 key E"
  echo "221 wait 60 screen Depositar oro"
  echo "240 screenshot $(shot vault)"
  echo "245 click 529 150"; echo "248 click 633 362"
  echo "249 wait 60 file $srv Brunilda stored"
  echo "265 screenshot $(shot vault-deposited)"
  echo "270 key Escape"
  echo "280 press S"; echo "281 release S"
  for f in $(seq 290 12 770); do echo "$f key Space"; done
  echo "771 wait 120 log [game] Mataste a Muñeco de práctica"
  echo "780 screenshot $(shot fight)"
} >"$run/town.txt"
client town ana@correo.com Brunilda 800 || problem "the town run failed"
saw "$run/town-client.txt" "^\[game\] Brunilda enters the world on map 1$" "Brunilda did not log in to the town"
differs town-before shop 200 40 580 480 "the shop did not open"
differs shop shop-bought 1150 538 90 24 "buying a loaf did not take gold"
differs shop-bought shop-sold 1150 538 90 24 "selling a loaf did not bring gold"
differs town-before vault 200 40 580 480 "the vault did not open"
differs vault vault-deposited 212 128 46 46 "the potion did not reach the vault"
differs vault vault-deposited 506 128 46 20 "the bag did not count one potion less"
saw "$run/server.txt" "Brunilda slew Muñeco de práctica" "Brunilda did not fell the dummy"
saw "$run/town-client.txt" "^\[game\] Mataste a Muñeco de práctica" "the console did not tell the kill"
saw "$run/town-client.txt" "^\[game\] Compraste 1 × Pan por [0-9.]* monedas?\.$" "the console did not tell the purchase"
saw "$run/town-client.txt" "^\[game\] Vendiste 1 × Pan por [0-9.]* monedas?\.$" "the console did not tell the sale"
saw "$run/town-client.txt" "^\[game\] .*(Le pegaste a|Apuñalaste a) Muñeco de práctica por [0-9]+" "the console did not tell a blow"
if grep -q "faster than the walk" "$run/server.txt"; then problem "the server corrected a step walked at the pace"; fi

# ---- What the dummy left: Brunilda steps onto its tile and picks it up (F).
cat >"$run/loot.txt" <<STEPS
1 wait 180 log [game] Brunilda enters the world on map
100 press S
102 release S
115 key F
116 wait 60 log [game] Levantaste
130 screenshot $(shot loot)
135 press W
137 release W
STEPS
if ! skipped loot; then
  client loot ana@correo.com Brunilda 150 || problem "the loot run failed"
  saw "$run/loot-client.txt" "^\[game\] Levantaste" "Brunilda picked up nothing where the dummy fell"
fi

# ---- A quest: a right click on the giver (two left and three up of Brunilda) opens its menu with its one entry
# just below and right of the click, "Misiones" asks for its quest, the offer's "Aceptar misión" takes it and the
# journal's close button puts it away; the tracker then shows it over the world. The giver comes in with the world.
cat >"$run/quest.txt" <<STEPS
1 wait 180 log [game] Brunilda enters the world on map
60 screenshot $(shot quest-before)
65 click 405 164 right
66 wait 30 screen Misiones
80 screenshot $(shot giver-menu)
85 click 445 184
86 wait 60 screen Aceptar misión
110 screenshot $(shot quest-offer)
120 click 706 428
121 wait 60 log [game] Aceptaste la misión
140 click 885 146
160 screenshot $(shot quest-tracked)
STEPS
if ! skipped quest; then
  client quest ana@correo.com Brunilda 170 || problem "the quest run failed"
  saw "$run/quest-client.txt" "^\[game\] Aceptaste la misión" "Brunilda did not accept the quest"
  differs quest-before quest-tracked 700 20 260 200 "the quest tracker did not show the quest"
fi

# ---- Trade and party with Brisa, who stands one right and one up of Brunilda: a click picks her out, "/comerciar"
# asks her to trade; Brunilda offers a potion (her bag's first slot, "Agregar"), confirms and accepts. Then she invites
# Brisa by name from the party window (pictured with the name typed, and again once Brisa has joined).
cat >"$run/social.txt" <<STEPS
1 wait 180 log [game] Brunilda enters the world on map
100 click 528 246
101 wait 60 log [game] Ves a Brisa.
110 key Enter
115 type /comerciar
120 key Enter
121 wait 60 log [game] Invitaste a Brisa a comerciar.
122 wait 120 screen Confirmar oferta
200 screenshot $(shot trade)
205 click 60 138
210 click 400 244
220 click 624 321
221 wait 60 screen Oferta confirmada
280 screenshot $(shot trade-confirmed)
300 click 784 321
301 wait 120 file $srv Brunilda traded with Brisa
420 screenshot $(shot trade-done)
430 key Tab
440 click 53 70
450 click 486 348
460 click 445 371
462 type Brisa
463 screenshot $(shot party-invited)
464 click 661 371
465 wait 60 log [game] Invitaste a Brisa a tu grupo.
471 wait 120 file $srv party led by Brunilda: Brunilda, Brisa
540 screenshot $(shot party)
STEPS
if ! skipped social; then
  client social ana@correo.com Brunilda 560 || problem "the social run failed"
  saw "$run/social-client.txt" "^\[game\] Ves a Brisa\.$" "Brunilda did not pick Brisa out"
  saw "$run/social-client.txt" "^\[game\] Invitaste a Brisa a comerciar\.$" "Brunilda did not ask Brisa to trade"
  differs town-before trade 110 20 750 520 "the trade window did not open"
  differs trade trade-confirmed 520 280 420 60 "the trade did not show both offers confirmed"
  differs trade-confirmed trade-done 110 20 750 520 "the trade window did not close when both accepted"
  differs trade trade-done 984 194 26 16 "the traded potion did not leave Brunilda's bag"
  saw "$run/social-client.txt" "^\[game\] Invitaste a Brisa a tu grupo\.$" "Brunilda did not invite Brisa to a party"
  differs party-invited party 265 200 440 200 "the party window did not show Brisa joining"
fi

# ---- The menus: each tab of the game menu (Tab), and from the Grupo, Clanes, Facción and Amigos tabs their windows
# ("Abrir ...", closed again with Esc); the quest journal on the Misiones tab; every page of the options, with a key
# rebound on the keys page (walking up onto I), the world map (M), the character sheet (P) and a screenshot by its
# key (F12).
{
  echo "1 wait 180 log [game] Brunilda enters the world on map"
  echo "100 screenshot $(shot menus-before)"
  f=105
  for tab in party:53 clans:121 faction:193 friends:349; do
    echo "$f key Tab"; echo "$((f + 10)) click ${tab#*:} 70"; echo "$((f + 25)) screenshot $(shot menu-${tab%:*})"
    if ! skipped ${tab%:*} >/dev/null; then
      echo "$((f + 30)) click 486 348"; echo "$((f + 45)) screenshot $(shot window-${tab%:*})"; echo "$((f + 50)) key Escape"
    else
      echo "$((f + 50)) key Tab"
    fi
    f=$((f + 60))
  done
  echo "$f key Tab"; echo "$((f + 10)) click 272 70"; echo "$((f + 25)) screenshot $(shot menu-quests)"
  f=$((f + 30))
  echo "$f click 427 70"; echo "$((f + 15)) screenshot $(shot options-interface)"
  echo "$((f + 20)) click 87 140"; echo "$((f + 35)) screenshot $(shot options-sound)"
  echo "$((f + 40)) click 87 172"; echo "$((f + 55)) screenshot $(shot options-keys)"
  echo "$((f + 57)) click 840 274"; echo "$((f + 60)) key I"; echo "$((f + 70)) screenshot $(shot options-rebound)"
  echo "$((f + 75)) click 87 204"; echo "$((f + 90)) screenshot $(shot options-account)"
  echo "$((f + 95)) key Tab"
  f=$((f + 110))
  echo "$f key M"; echo "$((f + 20)) screenshot $(shot world-map)"; echo "$((f + 25)) key M"
  echo "$((f + 35)) key P"; echo "$((f + 55)) screenshot $(shot stats)"; echo "$((f + 60)) key P"
  echo "$((f + 70)) key F12"
  echo "$((f + 71)) wait 60 log [game] Captura guardada en"
} >"$run/menus.txt"
client menus ana@correo.com Brunilda 800 || problem "the menus run failed"
title="380 272 212 30"
last=""
for tab in party clans faction friends; do
  [ -n "$last" ] && differs menu-$last menu-$tab $title "the game menu did not turn to its $tab tab"
  skipped $tab || differs menu-$tab window-$tab 200 100 560 400 "the $tab window did not open from the game menu"
  last=$tab
done
differs menu-friends menu-quests 30 95 915 300 "the game menu did not show the quest journal"
last=options-interface
differs menu-quests $last 30 95 915 300 "the game menu did not turn to the options"
for page in options-sound options-keys options-account; do
  differs $last $page 30 95 120 120 "the options did not turn to ${page#*-}"
  last=$page
done
differs options-keys options-rebound 757 262 168 24 "the walking-up key did not change on the keys page"
grep -q "move_up=73;" "$run/user/options.cfg" || problem "the rebound key (I, 73) was not saved in options.cfg"
differs menus-before world-map 30 95 915 450 "the world map did not open"
differs menus-before stats 30 95 915 450 "the character sheet did not open"
saw "$run/menus-client.txt" "^\[game\] Captura guardada en .*\.png$" "the screenshot key did not tell where the picture went"
captured="$(sed -n 's/^\[game\] Captura guardada en \(.*\.png\)$/\1/p' "$run/menus-client.txt" | tail -n 1)"
[ -s "$captured" ] || problem "the screenshot key saved no picture"

# ---- The journey: from (50, 56) up (on I now) to the house's shut door (50, 50 is the last free cell), then east
# along the row to the town's exit at (99, 50), which leads into Bosque Alto; walking on there is harmless, so the
# keys are held long, for a loaded machine. Then back to the character list by the quit window, and out of the game
# by the list's close seal and "Cerrar el juego".
cat >"$run/journey.txt" <<STEPS
1 wait 180 log [game] Brunilda enters the world on map
100 press I
160 release I
170 press D
800 release D
801 wait 120 log [world] map 2 '
830 screenshot $(shot next-map)
835 key Escape
850 screenshot $(shot quit)
855 click 486 280
856 wait 120 screen Jugar
895 screenshot $(shot list-again)
900 click 1241 38
915 screenshot $(shot list-exit)
920 click 639 379
STEPS
client journey ana@correo.com Brunilda 1100 || problem "the journey run failed"
saw "$run/server.txt" "Brunilda left the world at 2 " "Brunilda did not walk through the exit into the next map"
differs town-before next-map 18 18 940 540 "the next map did not come into view"
differs next-map quit 310 210 355 150 "the quit window did not open"
differs quit list-again 850 80 300 450 "going back did not reach the character list"
differs list-again list-exit 462 262 356 196 "the list's close seal did not ask to leave"
grep -q "frame limit" "$run/journey-client.txt" && problem "\"Cerrar el juego\" did not end the game"

# ---- The staff: Vigia opens the staff panel by its crown, finds Brisa on the characters tab, opens her sheet
# ("Ver") and jails her ("Encarcelar", a reason, "Encarcelar"); her sheet then shows her jailed, and Brisa's own
# screen the time she has to serve.
cat >"$run/staff.txt" <<STEPS
1 wait 180 log [game] Vigia enters the world on map
100 screenshot $(shot staff-before)
105 click 38 536
106 wait 60 screen Acciones
125 screenshot $(shot staff-panel)
130 click 377 70
150 click 250 118
152 type Brisa
154 key Enter
155 wait 60 screen 1 personaje
180 screenshot $(shot staff-found)
185 click 886 251
186 wait 60 screen ◀ Volver al listado
210 screenshot $(shot staff-sheet)
215 click 817 249
216 wait 60 screen Minutos
235 screenshot $(shot staff-jail)
240 click 486 323
242 type Insultos en el canal general
245 click 545 370
246 wait 60 file $srv Vigia jailed Brisa
270 screenshot $(shot staff-jailed)
STEPS
client staff vigia@morvek.local Vigia 290 || problem "the staff run failed"
differs staff-before staff-panel 30 95 915 450 "the staff panel did not open"
differs staff-panel staff-found 30 220 915 60 "the characters tab did not find Brisa"
differs staff-found staff-sheet 30 95 915 200 "Brisa's sheet did not open"
differs staff-sheet staff-jail 270 170 436 230 "the jail dialog did not open"
differs staff-sheet staff-jailed 245 145 110 18 "Brisa's sheet did not show her jailed"
# Brisa pictures her screen every few seconds: the next picture shows the jail time over her world.
before="$(stat -c %Y "$(shot brisa-now)" 2>/dev/null || echo 0)"
for _ in $(seq 600); do [ "$(stat -c %Y "$(shot brisa-now)" 2>/dev/null || echo 0)" -gt "$before" ] && break; sleep 0.2; done
sleep 1
differs brisa-start brisa-now 790 15 168 24 "Brisa's screen did not show her jail time"

kill $brisa 2>/dev/null; wait $brisa 2>/dev/null
pictures="login list-empty creation town shop vault fight loot quest-tracked trade-done party next-map menu-party window-party
  window-clans menu-faction window-faction window-friends menu-quests options-interface options-sound options-keys options-account
  world-map stats quit list-again list-exit staff-panel staff-found staff-sheet staff-jail staff-jailed"
report
