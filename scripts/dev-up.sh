#!/usr/bin/env bash
# Starts morvek-devserver on 127.0.0.1 (port $MORVEK_PORT, 7666) for a client that runs in editor mode and found
# no server; the client launches this script and waits for the port. Builds the server first when it is missing.
# Everything goes to .work/dev-up.log ($MORVEK_WORK_DIR instead of .work when set); the server's pid to dev-up.pid.
set -euo pipefail
# Reached through a build folder's link the script is <build>/scripts/dev-up.sh: <build> is its folder's
# parent by name (the link's physical parent is the repository).
here="$(cd "$(dirname "$0")" && pwd -L)"
root="$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd -P)"
port="${MORVEK_PORT:-7666}"

build="${MORVEK_BUILD_DIR:-}"
if [ -z "$build" ] && [ -d "${here%/*}/pack" ]; then build="${here%/*}"; fi
build="${build:-$root/build/play}"

work="${MORVEK_WORK_DIR:-$root/.work}"
mkdir -p "$work"
exec >>"$work/dev-up.log" 2>&1
echo "[dev-up] $(date -u +%FT%TZ) build $build, port $port"

if [ ! -x "$build/bin/morvek-devserver" ]; then
  if [ -n "${MORVEK_DEV_UP_NO_BUILD:-}" ]; then echo "[dev-up] no morvek-devserver in $build"; exit 1; fi
  echo "[dev-up] building morvek-devserver"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_TESTS=OFF -DMORVEK_BENCH=OFF -DMORVEK_WERROR=OFF
  fi
  cmake --build "$build" --target morvek-devserver -j "$(nproc)"
fi

pack=()
if [ -d "$build/pack/data" ]; then pack=(--pack "$build/pack"); fi
echo $$ >"$work/dev-up.pid"
exec "$build/bin/morvek-devserver" --host 127.0.0.1 --port "$port" "${pack[@]}"
