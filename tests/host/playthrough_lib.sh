# playthrough_lib.sh, sourced by the play-through with host, devserver, pack, area, region (the screenshot comparer)
# and devserver_cmd set: the development server on a free port and clients that log in on their own
# (road_server.sh), and the checks each step makes of what a player would see.
source "$(dirname "${BASH_SOURCE[0]}")/road_server.sh"
shots="$run/shots"
mkdir -p "$shots"

problem() { echo "FAILED: $*"; fail=1; }
# saw FILE REGEX WHAT: the step passed when a line of FILE matches.
saw() { grep -Eq -- "$2" "$1" || problem "$3"; }
# shot NAME: the screenshot the run took at that step.
shot() { printf '%s/%s.png' "$shots" "$1"; }
# differs A B X Y W H WHAT / same A B X Y W H WHAT: a rectangle of two screenshots changed (a window came up, a
# number moved) or stayed as it was: more than 3 in a hundred of its pixels changed, or at most 1.
diff_of() { "$region" "$(shot "$1")" "$(shot "$2")" "$3" "$4" "$5" "$6" 2>&1; }
differs() {
  local d
  d="$(diff_of "$@")" || { problem "$7 ($d)"; return; }
  awk -v d="$d" 'BEGIN { exit !(d > 3) }' || problem "$7 (only $d% of it changed)"
}
same() {
  local d
  d="$(diff_of "$@")" || { problem "$7 ($d)"; return; }
  awk -v d="$d" 'BEGIN { exit !(d <= 1) }' || problem "$7 ($d% of it changed)"
}

# skipped STEP: the step waits for the development server to answer it (see the list at the top of the script).
skipped() { [[ " $skip " == *" $1 "* ]] && echo "skipped: $1"; }

# report: the server's and the clients' output when a step failed, else the pictures named in $pictures copied to
# $MORVEK_PLAY_PICTURES when set; and the verdict.
report() {
  if grep -q "not handled" "$run/server.txt"; then
    problem "the server left a request unanswered"
    grep "not handled" "$run/server.txt"
  fi
  if [ "$fail" != 0 ]; then
    echo "--- server:"; cat "$run/server.txt"
    for f in "$run"/*-client.txt; do echo "--- $f:"; cat "$f"; done
  elif [ -n "${MORVEK_PLAY_PICTURES:-}" ]; then
    for name in $pictures; do [ -s "$(shot "$name")" ] && cp "$(shot "$name")" "$MORVEK_PLAY_PICTURES/play-$name.png"; done
  fi
  exit $fail
}
