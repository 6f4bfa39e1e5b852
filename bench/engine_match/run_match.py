#!/usr/bin/env python3
"""A match over DXP: tavlero-engine against Moby Dam at the same time per move.

Builds Moby Dam from its fetched snapshot in a temporary folder (nothing of it stays), starts it as the
DXP follower, and has tavlero-engine ask for the games from the openings list with colours alternating.
Prints W/D/L from tavlero-engine's side, the score with an Elo estimate and its 95 % error bars, and the
nodes per second of both engines.

With --parallel K it plays K games at once, each pair of engines on a port of its own (give the
machine K free cores: both engines of a pair think in turn).

Usage: run_match.py [--games N] [--move-ms MS] [--level L] [--parallel K] [--build-dir DIR]
                    [--openings FILE] [--snapshot GITDIR] [--engine-arg ARG ...]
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


def read_openings(path):
    lines = []
    for line in open(path):
        fen = line.split("#", 1)[0].strip()
        if fen:
            lines.append(fen)
    if not lines:
        sys.exit(f"{path} holds no opening")
    return lines


class Shard:
    """One Moby Dam listening on a port of its own, and one tavlero-engine playing its share of the games."""

    def __init__(self, number, source, work, openings, pairs, games, args):
        self.number, self.source, self.pairs, self.games, self.args = number, source, pairs, games, args
        self.all_openings = len(read_openings(args.openings))
        self.run = os.path.join(work, f"run{number}")
        os.mkdir(self.run)
        shutil.copy(os.path.join(source, "book", "book.opn"), self.run)
        self.openings = os.path.join(self.run, "openings.txt")
        with open(self.openings, "w") as out:
            out.write("".join(fen + "\n" for fen in openings))
        self.their_nodes = self.their_ms = 0

    def start(self):
        port = free_port()
        # Moby Dam takes its console commands on standard input: a hard limit per move, the same as ours.
        self.console = open(os.path.join(self.run, "console.txt"), "w")
        self.mobydam = subprocess.Popen([os.path.join(self.source, "main", "mobydam"), "-p", str(port)],
                                        cwd=self.run, stdin=subprocess.PIPE, stdout=self.console,
                                        stderr=subprocess.STDOUT, text=True)
        self.mobydam.stdin.write(f"time {self.args.move_ms}\n")
        self.mobydam.stdin.flush()
        # It says so on its console once it listens.
        for _ in range(300):
            with open(os.path.join(self.run, "console.txt")) as said:
                if "listening on port" in said.read():
                    break
            if self.mobydam.poll() is not None:
                sys.exit("Moby Dam ended before it listened:\n" + open(os.path.join(self.run, "console.txt")).read())
            time.sleep(0.1)
        engine = os.path.join(self.args.build_dir, "tools", "engine", "tavlero-engine")
        command = [engine, "dxp", "--connect", f"127.0.0.1:{port}", "--games", str(self.games),
                   "--openings", self.openings, "--move-time-ms", str(self.args.move_ms),
                   "--level", str(self.args.level)] + self.args.engine_arg
        if self.number == 0:
            print("$ " + " ".join(command[0:1] + [a if " " not in a else repr(a) for a in command[1:]]),
                  flush=True)
        self.ours = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)

    def finish(self):
        games = []
        for line in self.ours.stdout:
            found = re.match(r"game (\d+): (white|black), opening (\d+), (win|draw|loss) (.*nodes (\d+), "
                             r"think-ms (\d+).*)", line)
            if not found:
                print(f"[{self.number}] {line}", end="", flush=True)
                continue
            local = int(found.group(1))
            opening = self.pairs[(local - 1) // 2] % self.all_openings + 1
            print(f"[{self.number}] game {local}: {found.group(2)}, opening {opening}, {found.group(4)} "
                  f"{found.group(5)}", flush=True)
            games.append((found.group(2), found.group(4), int(found.group(6)), int(found.group(7))))
        self.ours.wait()
        try:
            self.mobydam.stdin.write("exit\n")
            self.mobydam.stdin.close()
            self.mobydam.wait(timeout=10)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.mobydam.kill()
        self.console.close()
        log_path = os.path.join(self.run, "engine.log")
        text = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
        self.their_nodes = sum(int(n) for n in re.findall(r"nodes total=(\d+)", text))
        self.their_ms = sum(int(n) for n in re.findall(r"engine used (\d+) ms", text))
        return games


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--move-ms", type=int, default=100)
    parser.add_argument("--level", type=int, default=10, help="tavlero-engine's level (default 10)")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--openings", default=os.path.join(HERE, "openings.txt"))
    parser.add_argument("--snapshot", default=os.environ.get("MOBYDAM_SNAPSHOT",
                                                              "/work/.mirror/rhalbersma+mobydam/repo"))
    parser.add_argument("--parallel", type=int, default=1,
                        help="games played at once, each pair of engines on a port of its own (default 1)")
    parser.add_argument("--engine-arg", action="append", default=[],
                        help="one more argument for tavlero-engine (e.g. --engine-arg=--level=10)")
    args = parser.parse_args()

    engine = os.path.join(args.build_dir, "tools", "engine", "tavlero-engine")
    if args.games < 1 or args.parallel < 1:
        sys.exit("--games and --parallel take a positive count")
    if not os.access(engine, os.X_OK):
        sys.exit(f"{engine} is missing: build the target tavlero-engine first")

    openings = read_openings(args.openings)
    pairs = (args.games + 1) // 2
    shards = max(1, min(args.parallel, pairs))
    with tempfile.TemporaryDirectory(prefix="engine_match.") as work:
        source = build_mobydam(args.snapshot, work)
        # Game pair j (one game with either colour) starts from opening j; the pairs are dealt round to the
        # shards, each a Moby Dam of its own and one tavlero-engine asking it for its games.
        jobs = []
        for k in range(shards):
            mine = [j for j in range(pairs) if j % shards == k]
            if not mine:
                continue
            count = sum(min(2, args.games - 2 * j) for j in mine)
            jobs.append(Shard(k, source, work, [openings[j % len(openings)] for j in mine], mine, count, args))
        games = []
        for job in jobs:
            job.start()
        for job in jobs:
            games += job.finish()
        their_nodes = sum(job.their_nodes for job in jobs)
        their_ms = sum(job.their_ms for job in jobs)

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
