#!/usr/bin/env python3
"""A match over DXP: tavlero-engine against Moby Dam at the same time per move.

Builds Moby Dam from its fetched snapshot in a temporary folder (nothing of it stays), starts it as the
DXP follower, and has tavlero-engine ask for the games from the openings list with colours alternating.
Prints W/D/L from tavlero-engine's side, the score with an Elo estimate and its 95 % error bars, and the
nodes per second of both engines.

Usage: run_match.py [--games N] [--move-ms MS] [--level L] [--build-dir DIR] [--openings FILE]
                    [--snapshot GITDIR] [--engine-arg ARG ...]
"""

import argparse
import math
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def build_mobydam(snapshot, work):
    source = os.path.join(work, "mobydam")
    subprocess.run(["git", "clone", "-q", snapshot, source], check=True)
    subprocess.run(["make", "-s", "-C", os.path.join(source, "main")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return source


def elo(score):
    if score <= 0.0 or score >= 1.0:
        return -math.inf if score <= 0.0 else math.inf  # a bound at no or every point has no finite Elo
    return -400.0 * math.log10(1.0 / score - 1.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--move-ms", type=int, default=100)
    parser.add_argument("--level", type=int, default=10, help="tavlero-engine's level (default 10)")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--openings", default=os.path.join(HERE, "openings.txt"))
    parser.add_argument("--snapshot", default=os.environ.get("MOBYDAM_SNAPSHOT",
                                                              "/work/.mirror/rhalbersma+mobydam/repo"))
    parser.add_argument("--engine-arg", action="append", default=[],
                        help="one more argument for tavlero-engine (e.g. --engine-arg=--level=10)")
    args = parser.parse_args()

    engine = os.path.join(args.build_dir, "tools", "engine", "tavlero-engine")
    if not os.access(engine, os.X_OK):
        sys.exit(f"{engine} is missing: build the target tavlero-engine first")

    with tempfile.TemporaryDirectory(prefix="engine_match.") as work:
        source = build_mobydam(args.snapshot, work)
        run = os.path.join(work, "run")
        os.mkdir(run)
        shutil.copy(os.path.join(source, "book", "book.opn"), run)
        port = free_port()
        # Moby Dam takes its console commands on standard input: a hard limit per move, the same as ours.
        console = open(os.path.join(run, "console.txt"), "w")
        mobydam = subprocess.Popen([os.path.join(source, "main", "mobydam"), "-p", str(port)], cwd=run,
                                   stdin=subprocess.PIPE, stdout=console, stderr=subprocess.STDOUT, text=True)
        mobydam.stdin.write(f"time {args.move_ms}\n")
        mobydam.stdin.flush()
        # It says so on its console once it listens.
        for _ in range(300):
            with open(os.path.join(run, "console.txt")) as said:
                if "listening on port" in said.read():
                    break
            if mobydam.poll() is not None:
                sys.exit("Moby Dam ended before it listened:\n" + open(os.path.join(run, "console.txt")).read())
            time.sleep(0.1)
        command = [engine, "dxp", "--connect", f"127.0.0.1:{port}", "--games", str(args.games),
                   "--openings", args.openings, "--move-time-ms", str(args.move_ms),
                   "--level", str(args.level)] + args.engine_arg
        print("$ " + " ".join(command[0:1] + [a if " " not in a else repr(a) for a in command[1:]]), flush=True)
        games = []
        with subprocess.Popen(command, stdout=subprocess.PIPE, text=True) as ours:
            for line in ours.stdout:
                print(line, end="", flush=True)
                found = re.match(r"game \d+: (white|black), opening \d+, (win|draw|loss) .*nodes (\d+), "
                                 r"think-ms (\d+)", line)
                if found:
                    games.append((found.group(1), found.group(2), int(found.group(3)), int(found.group(4))))
        try:
            mobydam.stdin.write("exit\n")
            mobydam.stdin.close()
            mobydam.wait(timeout=10)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            mobydam.kill()
        console.close()
        log_path = os.path.join(run, "engine.log")
        text = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
        their_nodes = sum(int(n) for n in re.findall(r"nodes total=(\d+)", text))
        their_ms = sum(int(n) for n in re.findall(r"engine used (\d+) ms", text))

    if not games:
        sys.exit("no game was played")
    won = sum(1 for g in games if g[1] == "win")
    drawn = sum(1 for g in games if g[1] == "draw")
    lost = sum(1 for g in games if g[1] == "loss")
    n = len(games)
    points = [1.0 if g[1] == "win" else 0.5 if g[1] == "draw" else 0.0 for g in games]
    score = sum(points) / n
    variance = sum((p - score) ** 2 for p in points) / max(n - 1, 1)
    margin = 1.96 * math.sqrt(variance / n)
    low, high = elo(max(score - margin, 0.0)), elo(min(score + margin, 1.0))
    our_nodes = sum(g[2] for g in games)
    our_ms = sum(g[3] for g in games)
    print()
    print(f"| tavlero-engine vs Moby Dam, {args.move_ms} ms a move | games | W | D | L | score | Elo (95 %) |")
    print("|---|---|---|---|---|---|---|")
    print(f"| level {args.level} {' '.join(args.engine_arg)} | {n} | {won} | {drawn} | {lost} | {100 * score:.1f} % "
          f"| {elo(score):+.0f} [{low:+.0f}, {high:+.0f}] |")
    print()
    print(f"nodes per second: tavlero-engine {1000 * our_nodes / max(our_ms, 1):,.0f} "
          f"({our_nodes:,} in {our_ms} ms), Moby Dam {1000 * their_nodes / max(their_ms, 1):,.0f} "
          f"({their_nodes:,} in {their_ms} ms)")


if __name__ == "__main__":
    main()
