#!/usr/bin/env bash
# soak.sh HOST DEVSERVER PACK RUNDIR [MINUTES]: the real client, offscreen at 30 frames a second, plays against the
# development server for MINUTES (default 10) on a loop of walking, fighting and opening windows: it strikes the
# training dummy, walks up and back, opens and closes the stats, the world map, the menu and the options, and says
# a line in the chat, every 20 seconds. Prints the client's resident memory once a minute,
# the longest frame and every warning and error the client logged; the run's folder (made in RUNDIR, named at the
# end) keeps the logs.
# Exit 0 when the client entered the world, ran to its frame limit and logged no error, whatever the figures.
# A debug or RelWithDebInfo build is needed (the automatic login); under the sanitizer build, the client's
# AddressSanitizer and leak reports land in RUNDIR/asan.* and make the run fail.
host="$1"; devserver="$2"; pack="$3"; area="$4"; minutes="${5:-10}"
[ -x "$host" ] && [ -x "$devserver" ] && [ -d "$pack" ] && [ -n "$area" ] ||
  { echo "usage: soak.sh HOST DEVSERVER PACK RUNDIR [MINUTES]"; exit 2; }
pack="$(realpath "$pack")"
fps=30
frames=$((minutes * 60 * fps))
cycle=$((20 * fps))
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric")
keep_run=1
source "$(dirname "$0")/../tests/host/road_server.sh"

# Aldric starts on the town's start tile with the training dummy right below him. Every loop ends on that tile
# facing the dummy, whatever a step met: down (a turn when already there), strikes, two steps up and one down.
# The loops start once he is in the world (the frames spent waiting for it do not count).
{
  echo "1 wait 300 log [game] Aldric enters the world on map"
  for ((c = 300; c + cycle < frames; c += cycle)); do
    echo "$c press S"; echo "$((c + 2)) release S"
    for ((f = c + 20; f <= c + 200; f += 15)); do echo "$f key Space"; done
    echo "$((c + 210)) press W"; echo "$((c + 212)) release W"
    echo "$((c + 240)) press W"; echo "$((c + 242)) release W"
    echo "$((c + 270)) press S"; echo "$((c + 272)) release S"
    echo "$((c + 300)) click 528 246"                                     # look at a tile
    echo "$((c + 320)) key P"; echo "$((c + 350)) key P"                  # stats
    echo "$((c + 380)) key M"; echo "$((c + 410)) key M"                  # world map
    echo "$((c + 440)) key Tab"; echo "$((c + 470)) key Tab"              # menu
    echo "$((c + 500)) key F10"; echo "$((c + 530)) key F10"              # options
    echo "$((c + 550)) key Enter"; echo "$((c + 555)) type hola a todos"; echo "$((c + 560)) key Enter"
  done
} >"$run/soak.txt"

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$run/asan"
MRV_MACHINE_ID=soak in_background "$host" --display offscreen --fps "$fps" --frames "$frames" --res "$run/pack" --input-script "$run/soak.txt" \
  -- --no-local-server --no-login-tour --server "127.0.0.1:$port" --account ana --password clave1234 --char Aldric \
  >"$run/client.txt" 2>&1
client=$started_pid
echo "minute  resident memory (MB): all, and its anonymous part (what file pages leaving under memory pressure do not lower)"
for ((m = 1; ; ++m)); do # until the client ends (a loaded machine runs it slower than real time)
  timeout 60 tail --pid=$client -f /dev/null # a minute, or until the client ends
  kill -0 $client 2>/dev/null || break
  rss=$(awk '/^VmRSS/ {r = int($2 / 1024)} /^RssAnon/ {a = int($2 / 1024)} END {if (r) print r "  " a}' /proc/$client/status 2>/dev/null)
  [ -n "$rss" ] && echo "$m  $rss"
done
wait $client
rc=$?
fail=0
[ "$rc" = 0 ] || { echo "the client ended with $rc"; fail=1; }
grep -q "Aldric entered the world" "$run/server.txt" || { echo "Aldric did not enter the world"; fail=1; }
grep -q "\[game\] Aldric> hola a todos" "$run/client.txt" || { echo "the chat line never came back"; fail=1; }
grep -q "frame limit $frames reached" "$run/client.txt" || { echo "the client did not reach its frame limit"; fail=1; }
grep -h "longest frame" "$run/client.txt"
echo "warnings and errors logged: $(grep -c -E "^(WARNING|ERROR): " "$run/client.txt")"
grep -E "^(WARNING|ERROR): " "$run/client.txt" | sort | uniq -c | sort -rn
grep -q "^ERROR: " "$run/client.txt" && fail=1
if ls "$run"/asan.* >/dev/null 2>&1; then echo "sanitizer reports:"; cat "$run"/asan.*; fail=1; fi
[ "$fail" = 0 ] || { echo "--- client (last lines):"; tail -40 "$run/client.txt"; }
exit $fail
