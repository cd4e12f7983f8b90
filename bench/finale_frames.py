#!/usr/bin/env python3
"""Frame figures of each finale: the bot plays one level of each kind and the frame report
(--frame-stats) of that run is summed up for the run to the finish line and for the finale.

    bench/finale_frames.py build/release/bulkrun            # headless
    bench/finale_frames.py build/release/bulkrun --window   # offscreen window (needs GLES)

Times are main-thread CPU milliseconds of the simulation (and of the render phase in the window);
allocations are the main thread's operator new calls, which only a release build counts. On
demand only: the figures depend on the machine and its load, so nothing checks them.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# Player levels whose finale is of each kind (the world table of a fresh save).
FINALES = [("walls", 1), ("arm-wrestling", 4), ("bonus", 6), ("boss", 8)]


def pct(values, q):
    if not values:
        return float("nan")
    v = sorted(values)
    i = max(0, min(len(v) - 1, math.ceil(q * len(v)) - 1))
    return v[i]


def summarise(frames, what):
    sel = [f for f in frames if f.get("steady") and f["what"] == what]
    sim = [f["simCpuMs"] for f in sel]
    ren = [f["renderCpuMs"] for f in sel]
    counted = bool(sel) and "allocs" in sel[0]
    allocs = [f.get("allocs", 0) for f in sel]
    return {
        "frames": len(sel),
        "sim": (pct(sim, 0.5), pct(sim, 0.99), pct(sim, 0.999), max(sim, default=float("nan"))),
        "render": (pct(ren, 0.5), pct(ren, 0.99), pct(ren, 0.999), max(ren, default=float("nan"))),
        "allocFree": (sum(1 for a in allocs if a == 0) / len(sel)) if counted else None,
        "allocsPerFrame": (sum(allocs) / len(sel)) if counted else None,
        "allocsMax": max(allocs, default=0) if counted else None,
    }


def run_level(binary, level, window, seed, workdir):
    out = os.path.join(workdir, f"frames_{level}.jsonl")
    cmd = [binary, "--autoplay", "--level", str(level), "--levels", "1", "--seed", str(seed), "--frame-stats", out]
    env = dict(os.environ)
    if window:
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        cmd += ["--data-dir", os.path.join(workdir, f"data_{level}")]
    else:
        cmd += ["--headless", "--clock", "1767225600"]
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.setdefault("ALSOFT_DRIVERS", "null")
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    frames = []
    with open(out) as f:
        for line in f:
            d = json.loads(line)
            if d.get("event") == "frame":
                frames.append(d)
    return frames


def fmt_ms(t):
    return " / ".join(f"{x:.2f}" for x in t)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--window", action="store_true", help="run the window (offscreen) instead of headless")
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--json", action="store_true", help="print the figures as one JSON object")
    a = ap.parse_args()
    results = {}
    with tempfile.TemporaryDirectory(prefix="bulkrun-finales-") as tmp:
        for name, level in FINALES:
            frames = run_level(a.binary, level, a.window, a.seed, tmp)
            results[name] = {"level": level, "run": summarise(frames, "run"), "finale": summarise(frames, "finale")}
    if a.json:
        print(json.dumps(results, indent=1))
        return 0
    cols = "| finale | part | frames | sim CPU p50 / p99 / p99.9 / max ms |"
    if a.window:
        cols += " render CPU p50 / p99 / p99.9 / max ms |"
    cols += " allocation-free | allocations a frame (mean, max) |"
    print(cols)
    print("|" + " --- |" * (cols.count("|") - 1))
    for name, r in results.items():
        for part in ("run", "finale"):
            s = r[part]
            row = f"| {name} (level {r['level']}) | {part} | {s['frames']} | {fmt_ms(s['sim'])} |"
            if a.window:
                row += f" {fmt_ms(s['render'])} |"
            if s["allocFree"] is None:
                row += " not counted | not counted |"
            else:
                row += f" {100 * s['allocFree']:.1f} % | {s['allocsPerFrame']:.1f}, {s['allocsMax']} |"
            print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
