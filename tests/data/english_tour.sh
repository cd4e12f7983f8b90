#!/usr/bin/env bash
# With English chosen, a tour of the screens and popups shows no Chinese character, apart from
# the name the language switch gives Chinese in its own script. The script also dumps the screen,
# which it may only do if the verb is known when the script is checked.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
BULKRUN_LANGUAGE=en "$bin" --headless --level 3 --seed 3 --config "$data/easy_walls.config.json" \
  --script "$data/english_tour.script" --trace "$trace" >/dev/null 2>&1
python3 - "$trace" <<'PY'
import json, re, sys
cjk = re.compile(r'[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]')
allowed = {"中文"}
dumps = 0
screens = 0
bad = []
errors = []
for line in open(sys.argv[1], encoding="utf-8"):
    event = json.loads(line)
    if event.get("event") == "log" and event.get("type") == "Error" and "script:" in event.get("message", ""):
        errors.append(event["message"])
    if event.get("event") == "screen" and "widgets" in event:
        screens += 1
    if event.get("event") != "ui_tree":
        continue
    dumps += 1
    def walk(node, path):
        path = f"{path}/{node['name']}"
        text = node.get("text", "")
        if cjk.search(text) and text not in allowed:
            bad.append(f"t={event['t']} {path}: {text!r}")
        for child in node.get("children", []):
            walk(child, path)
    for canvas in event["canvases"]:
        walk(canvas, "")
if errors:
    print("the tour went astray:\n  " + "\n  ".join(errors))
    sys.exit(1)
if screens != 1:
    print(f"expected one screen dump from the script, found {screens}")
    sys.exit(1)
if dumps != 7:
    print(f"expected 7 interface dumps, found {dumps}")
    sys.exit(1)
if bad:
    print("Chinese text with English chosen:\n  " + "\n  ".join(bad))
    sys.exit(1)
PY
