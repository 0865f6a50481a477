#!/usr/bin/env python3
"""Start-up of the whole client to its first drawn login frame.

Starts the real host offscreen on the generated pack for one frame (Main builds the login screen before
the first frame, so frame 1 is the login screen), and times each run from the process start to the host's
"frame limit 1 reached" line (printed once that frame was presented) and to the process exit. The variants
run interleaved, each in a fresh user and runtime folder, so a busy machine weighs on all of them alike.

    cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEK_TESTS=OFF
    cmake --build build/rel --target morvek Morvek morvek-pack-data
    bench/startup/login_startup.py build/rel/bin/morvek build/rel/pack --runs 7

--shot PATH first writes the measured frame to a PNG (not timed), to see that it is the login screen.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_LINE = "[host] frame limit 1 reached"

# name: host arguments before "--", game arguments after it.
VARIANTS = {
    "login": (["--display", "offscreen"], []),
    "login, no world tour": (["--display", "offscreen"], ["--no-login-tour"]),
    "nothing drawn (null display)": (["--display", "null"], []),
}


def run_once(host, pack, display_args, game_args, shot=None):
    with tempfile.TemporaryDirectory(prefix="morvek-startup-") as run:
        os.chmod(run, 0o700)
        env = dict(os.environ, MORVEK_USER_DIR=os.path.join(run, "user"), XDG_RUNTIME_DIR=run)
        for key in ("MRV_DEV_MULTI_CLIENT", "MRV_MACHINE_ID"):
            env.pop(key, None)
        cmd = [host, *display_args, "--frames", "1", "--res", pack]
        if shot:
            cmd += ["--screenshot", shot]
        cmd += ["--", "--no-local-server", *game_args]
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
        frame = None
        lines = []
        for line in proc.stdout:
            lines.append(line)
            if frame is None and FRAME_LINE in line:
                frame = time.monotonic() - start
        code = proc.wait()
        end = time.monotonic() - start
        if code != 0 or frame is None:
            sys.exit("the run failed (exit %d): %s\n%s" % (code, " ".join(cmd), "".join(lines)))
        return frame, end


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("host")
    parser.add_argument("pack")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--shot")
    args = parser.parse_args()
    if args.runs < 5:
        sys.exit("--runs: at least 5")
    host, pack = os.path.abspath(args.host), os.path.abspath(args.pack)
    if args.shot:
        run_once(host, pack, *VARIANTS["login"], shot=os.path.abspath(args.shot))
    run_once(host, pack, *VARIANTS["login"])  # warms the file cache; not counted
    times = {name: ([], []) for name in VARIANTS}
    for _ in range(args.runs):
        for name, (display_args, game_args) in VARIANTS.items():
            frame, end = run_once(host, pack, display_args, game_args)
            times[name][0].append(frame)
            times[name][1].append(end)
    ms = lambda values: "%.0f ms (%.0f-%.0f)" % (1000 * statistics.median(values), 1000 * min(values), 1000 * max(values))
    print("%d interleaved runs each; median (min-max)" % args.runs)
    print("%-30s %-24s %s" % ("variant", "to the first frame", "to the process exit"))
    for name, (frames, ends) in times.items():
        print("%-30s %-24s %s" % (name, ms(frames), ms(ends)))


if __name__ == "__main__":
    main()
