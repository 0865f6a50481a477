#!/usr/bin/env bash
# user_files.sh HOST PACK RUNDIR: the real start-up with something odd in place of each file the client reads from
# the user folder (options.cfg, cuenta.cfg, maquina.cfg): a FIFO, a folder and a 300 MB file. Each time the client
# starts and runs to its frame limit (a FIFO read would hang it for ever), says in its log what is wrong with the
# file it could read, and leaves the odd thing and every other user file as they were.
host="$1"; pack="$2"; area="$3"
source "$(dirname "$0")/road_run.sh"
fail=0
for file in options.cfg cuenta.cfg maquina.cfg; do
  for kind in fifo folder huge; do
    dir="$run/$file-$kind"
    mkdir -p -m 700 "$dir/user"
    # A setting of the player's own beside the odd file, to show nothing else is lost.
    [ "$file" != options.cfg ] && printf '[ui]\nscale=1.25\n' >"$dir/user/options.cfg"
    case "$kind" in
      fifo) mkfifo "$dir/user/$file" ;;
      folder) mkdir "$dir/user/$file" ;;
      huge) truncate -s 300M "$dir/user/$file" ;; # sparse: no disk used
    esac
    # What stands in the folder, each entry's kind, size and mode (the client's own logs folder aside).
    listing() { find "$dir/user" -mindepth 1 -maxdepth 1 ! -name logs -printf '%f %y %s %m\n' | sort; }
    before="$(listing)"
    XDG_RUNTIME_DIR="$dir" MORVEK_USER_DIR="$dir/user" started timeout 300 \
      "$host" --display offscreen --fps 60 --frames 60 --res "$pack" -- --no-local-server --no-login-tour >"$dir/client.txt" 2>&1
    rc=$?
    what="$file as a $kind"
    [ "$rc" = 0 ] || { echo "$what: the client ended with $rc (124: it hung)"; fail=1; }
    grep -q "frame limit 60 reached" "$dir/client.txt" || { echo "$what: the client did not run to its frame limit"; fail=1; }
    # maquina.cfg is read only on a machine without an identifier of its own; the other two at every start.
    if [ "$file" != maquina.cfg ]; then
      case "$kind" in
        fifo) said="es una tubería \(FIFO\), no un archivo" ;;
        folder) said="es una carpeta, no un archivo" ;;
        huge) said="es demasiado grande \(300 MB; el máximo es 1 MB\)" ;;
      esac
      grep -qE "^WARNING: \[(settings|account)\] $file $said: " "$dir/client.txt" ||
        { echo "$what: the log does not say what is wrong"; grep -E "WARNING|ERROR" "$dir/client.txt"; fail=1; }
    fi
    after="$(listing)"
    [ "$before" = "$after" ] || { echo "$what: the user folder changed"; diff <(echo "$before") <(echo "$after"); fail=1; }
    if [ "$file" != options.cfg ] && ! grep -q "^scale=1.25$" "$dir/user/options.cfg"; then
      echo "$what: the player's options were lost"; fail=1
    fi
  done
done
exit $fail
