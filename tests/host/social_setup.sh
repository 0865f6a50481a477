# social_setup.sh, sourced by the social roads with $host, $devserver, $pack and $run set: the development server
# with Aldric's and Brisa's seeded accounts (road_server.sh), `client` and `together`
# (from road_server.sh), `has` for a line of the server's log, and `finish`, which fails the road on
# any request the server left unanswered, shows the logs on a failure and exits.
devserver_cmd=("$devserver" --seed-characters "ana@morvek.local=Aldric,bruno@morvek.local=Brisa")
source "$(dirname "${BASH_SOURCE[0]}")/road_server.sh"

# has WHAT PATTERN: the server's log shows the line, or the road fails saying WHAT.
has() { grep -q -- "$2" "$run/server.txt" || { echo "$1"; fail=1; }; }
finish() {
  if grep -q "not handled" "$run/server.txt"; then echo "the server left a request unanswered"; fail=1; fi
  [ "$fail" = 0 ] || { echo "--- server:"; cat "$run/server.txt"; echo "--- clients:"; cat "$run"/*-client.txt; }
  exit $fail
}
