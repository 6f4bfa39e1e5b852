#!/usr/bin/env python3
"""Fails when a source file includes a folder of a layer above its own, or of a layer it may not use.

The layers, lowest first; each folder may include its own layer and every layer before it in the chain:

    rules <- protocol <- players <- records <- model <- table, companions, study, actions <- view <- shell

    skin      above platform and below every folder that paints (it knows no players)
    engine    the search, on rules only; the bot and the tools may use it
    platform  at the bottom, below everything but rules, which uses the standard library only
    cli, errors  at the very bottom: the command-line conventions and the one error type
    server, bot, lobby   only rules, protocol, platform and their own folder; the lobby also the D-Bus
                         contract it shares with the table (contract), nothing else of the table

The build enforces which targets a target links; this check keeps the links pointing down. It reads
every '#include "folder/..."' of the product folders (tests, fuzz targets and benchmarks may include
anything) and also refuses a circle between folders of one layer.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this file is in)
"""

import os
import re
import sys

CHAIN = ["rules", "protocol", "players", "records", "model",
         ("table", "companions", "study", "actions"), "view", "shell"]
PAINTERS = {"table", "companions", "study", "actions", "view", "shell", "resources"}
# Not product code: never checked, and nothing in the product may include them.
UNCHECKED = {"tests", "fuzz", "bench", "cmake"}


def allowed_layers():
    allowed = {"platform": {"platform"}, "skin": {"skin", "platform"}, "contract": {"contract"}}
    below = set()
    for step in CHAIN:
        if step == "protocol":
            below.add("platform")
        group = set(step) if isinstance(step, tuple) else {step}
        below |= group
        for layer in group:
            allowed[layer] = set(below) | ({"skin"} if layer in PAINTERS else set())
    allowed["shell"].add("contract")
    allowed["resources"] = {"resources", "skin", "platform"}
    allowed["tools"] = {"tools", "rules", "protocol", "players", "records", "platform"}
    for program in ("server", "bot", "lobby"):
        allowed[program] = {program, "rules", "protocol", "platform"}
    allowed["lobby"].add("contract")
    allowed["engine"] = {"engine", "rules"}
    allowed["bot"].add("engine")
    allowed["tools"].add("engine")
    # The command-line conventions every program keeps (Qt Core only) sit at the bottom with platform.
    # The one error type for outside input sits there as well.
    for layer in allowed.values():
        layer.update({"cli", "errors"})
    allowed["cli"] = {"cli"}
    allowed["errors"] = {"errors"}
    return allowed


def layer_of(path, layers):
    top = path.split("/", 1)[0]
    return (top if top in layers else None), top


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def source_files(root):
    for entry in sorted(os.listdir(root)):
        top = os.path.join(root, entry)
        if entry.startswith(".") or entry in UNCHECKED or not os.path.isdir(top):
            continue
        if os.path.exists(os.path.join(top, "CMakeCache.txt")):  # a build folder
            continue
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                             and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
            for name in sorted(files):
                if name.endswith(SOURCE):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def find_circle(edges):
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    allowed = allowed_layers()
    faults = []
    edges = {}
    for path in source_files(root):
        layer, unit = layer_of(path, allowed)
        if layer is None:
            faults.append(f"{path}: the folder {unit}/ has no layer; add it to {os.path.basename(__file__)}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                included = os.path.normpath(match.group(1)).replace(os.sep, "/")
                target, target_unit = layer_of(included, allowed)
                if target is None and target_unit not in UNCHECKED:
                    continue  # not one of our folders
                if target is None or target not in allowed[layer]:
                    faults.append(f"{path}:{number}: {layer} may not include \"{match.group(1)}\" "
                                  f"(layer {target or target_unit})")
                elif target_unit != unit:
                    edges.setdefault(unit, set()).add(target_unit)
    circle = find_circle(edges)
    if circle:
        faults.append("a circle between folders: " + " -> ".join(circle))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
