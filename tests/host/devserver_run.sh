# Sourced by the end-to-end scripts: start_devserver RUNDIR PACK [devserver options...] starts the development
# server on a free port (stopped when the script ends), sets $port, and makes RUNDIR/pack: the pack with this
# server as the build's own.
start_devserver() {
  local run="$1" pack="$2"
  shift 2
  "$devserver" --port 0 "$@" >"$run/server.txt" 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null' EXIT
  port=""
  for _ in $(seq 100); do
    port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.txt")"
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the development server did not start"; cat "$run/server.txt"; exit 1; }
  mkdir -p "$run/pack"
  for entry in "$pack"/*; do ln -s "$entry" "$run/pack/"; done
  printf '[morvek]\nserver="127.0.0.1:%s"\n' "$port" >"$run/pack/project.cfg"
}
