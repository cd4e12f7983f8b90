#!/usr/bin/env bash
# With English chosen, a tour of the screens and popups shows no Chinese character, apart from
# the name the language switch gives Chinese in its own script. The script also dumps the screen,
# which it may only do if the verb is known when the script is checked.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One tour a run: the screens of a walls level; the later and chance screens (reached by naming
# them); the gym room. Each names the screens its dumps must show, so a tour that went astray
# cannot pass by showing less.
run() {
  local name="$1"
  shift
  BULKRUN_LANGUAGE=en "$bin" --headless --seed 3 --config "$data/easy_walls.config.json" --trace "$work/$name.jsonl" \
    "$@" >/dev/null 2>&1 || true
}
run walls --level 3 --script "$data/english_tour.script"
run later --level 3 --script "$data/english_tour_more.script"
run gym --scene Room --script "$data/english_tour_gym.script"
python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
cjk = re.compile(r'[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]')
allowed = {"中文"}
# tour: (dumps, screen dumps, objects some dump must show)
tours = {
    "walls": (7, 1, ["MainScreen", "SettingsPopup", "MissionsPopup", "HeroesPopup"]),
    "later": (8, 0, ["RateUsPopup", "LevelFailedScreen", "ArmwrestlingScreen", "ArmwrestlingReviveScreen",
                     "BonusScreen", "BossScreen", "CongratScreen", "ChestPopup"]),
    "gym": (2, 0, ["FitUpPanel", "GameTip"]),
}
failed = False
for tour, (want_dumps, want_screens, must_show) in tours.items():
    dumps = 0
    screens = 0
    bad = []
    errors = []
    seen = set()
    for line in open(f"{work}/{tour}.jsonl", encoding="utf-8"):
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
            seen.add(node["name"])
            text = node.get("text", "")
            if cjk.search(text) and text not in allowed:
                bad.append(f"t={event['t']} {path}: {text!r}")
            for child in node.get("children", []):
                walk(child, path)
        for canvas in event["canvases"]:
            walk(canvas, "")
    problems = []
    if errors:
        problems.append("the tour went astray:\n    " + "\n    ".join(errors))
    if screens != want_screens:
        problems.append(f"expected {want_screens} screen dumps from the script, found {screens}")
    if dumps != want_dumps:
        problems.append(f"expected {want_dumps} interface dumps, found {dumps}")
    missing = [m for m in must_show if m not in seen]
    if missing:
        problems.append("never shown: " + ", ".join(missing))
    if bad:
        problems.append("Chinese text with English chosen:\n    " + "\n    ".join(bad))
    if problems:
        failed = True
        print(f"{tour} tour:\n  " + "\n  ".join(problems))
sys.exit(1 if failed else 0)
PY
