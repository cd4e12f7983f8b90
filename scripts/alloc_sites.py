#!/usr/bin/env python3
"""Names and groups the allocation sites written by `bulkrun --frame-stats F --alloc-sites S`.

usage: scripts/alloc_sites.py SITES [--depth N] [--top N]

Each group is the chain of the game's own functions (library frames dropped) nearest the
allocation, N deep; "frames" is the most steady frames any one stack of the group touched,
which is what the allocation-free share counts.
"""
import argparse
import collections
import re
import subprocess
import sys

OURS = re.compile(r"^(engine|game|content|app)::")


def symbolise(rows):
    wanted = collections.defaultdict(set)
    for _, _, stack in rows:
        for entry in stack:
            module, _, off = entry.rpartition("+")
            if module != "?":
                wanted[module].add(off)
    names = {}
    for module, offsets in wanted.items():
        offsets = sorted(offsets)
        out = subprocess.run(["addr2line", "-e", module, "-f", "-C"] + offsets, capture_output=True, text=True).stdout.splitlines()
        for i, off in enumerate(offsets):
            fn = out[2 * i] if 2 * i < len(out) else "??"
            where = out[2 * i + 1].rsplit("/", 1)[-1] if 2 * i + 1 < len(out) else "??"
            names[f"{module}+{off}"] = (re.sub(r"\(.*", "", fn), where)
    return names


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sites")
    ap.add_argument("--depth", type=int, default=3)
    ap.add_argument("--top", type=int, default=30)
    a = ap.parse_args()
    rows = []
    for line in open(a.sites):
        if line.startswith("#"):
            print(line.strip(), file=sys.stderr)
            continue
        parts = line.split()
        rows.append((int(parts[0]), int(parts[1]), parts[2:]))
    names = symbolise(rows)
    groups = collections.defaultdict(lambda: [0, 0])
    for count, frames, stack in rows:
        chain = []
        for entry in stack:
            fn, where = names.get(entry, ("??", "??"))
            if OURS.match(fn) and not fn.startswith("engine::Event<"):
                chain.append(fn if where.startswith("??") else f"{fn} ({where})")
            if len(chain) == a.depth:
                break
        key = " <- ".join(chain) or "(outside the game's code)"
        groups[key][0] += count
        groups[key][1] = max(groups[key][1], frames)
    print(f"{'frames':>7} {'allocs':>8}  site")
    for key, (count, frames) in sorted(groups.items(), key=lambda kv: (-kv[1][1], -kv[1][0]))[: a.top]:
        print(f"{frames:>7} {count:>8}  {key}")


if __name__ == "__main__":
    main()
