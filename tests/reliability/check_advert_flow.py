#!/usr/bin/env python3
"""check_advert_flow.py FLOW MODE TRACE EXIT_CODE: judges one scripted session of advert_flows.sh.

Prints one line; exits 1 with the reasons when the session got stuck, paid a reward other than
once per watched video, or left out the game's own failure message."""
import json
import sys

flow, mode, trace_file, code = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
events = []
with open(trace_file, encoding="utf-8") as f:
    for line in f:
        try:
            events.append(json.loads(line))
        except ValueError:
            pass
# The video plays to its end while the flow is open. The offline panel offers its video only if it
# is ready when the panel opens, at start-up: a late one is never offered.
watched = mode in ("success", "slow") or (mode == "late" and flow != "offline")
problems = []


def of(name, **fields):
    return [e for e in events if e.get("event") == name and all(e.get(k) == v for k, v in fields.items())]


def shown_in_dump(index, path):
    """Whether the element at path (scene root first, as a click names it) is active in the
    index-th interface dump; a dump lists active elements only."""
    dumps = of("ui_tree")
    if index >= len(dumps):
        problems.append(f"no interface dump number {index + 1}")
        return False
    want = path.split("/")[1:]

    def find(nodes, rest):
        for n in nodes:
            if n.get("name") == rest[0]:
                if len(rest) == 1 or find(n.get("children", []), rest[1:]):
                    return True
        return False

    return find(dumps[index]["canvases"], want)


def expect(cond, why):
    if not cond:
        problems.append(why)


def video_results(placement):
    """How each press of the video button ended: the façade answers a video that is not ready
    itself, so its own record is read where there is one, else the channel's."""
    facade = [e.get("result") for e in of("ad", call="ShowVideo", placement=placement) if "result" in e]
    return facade or [e.get("result") for e in of("ad_result", placement=placement)]


# Every session: no script step missed its target, nothing logged an error, and play went on.
expect(code == 0, f"exit code {code} (a scripted click found its button missing or covered?)")
errors = [e["message"] for e in of("log") if e.get("type") in ("Error", "Exception", "Assert")]
expect(not errors, f"errors logged: {errors[:3]}")
starts = [i for i, e in enumerate(events) if e.get("event") == "level_state" and e.get("state") == "Started"]
expect(bool(starts), "no level started after the flow was left")
wallets = of("wallet")
expect(bool(wallets), "no wallet dump")
final = wallets[-1] if wallets else {}

HEROES = "Main/Canvas/UIFramework/Popups/HeroesPopup/Window"
CHESTS = "Main/Canvas/UIFramework/Popups/ChestPopup/Window"
OFFLINE = "Main/Canvas/OfflineReward/Panel"
ROOM = "Room/Canvas/MainCanvas"

if flow == "wish":
    targets = [e for e in of("wish_target") if e.get("hero")]
    expect(len(targets) == 2, f"expected two wish targets, saw {len(targets)}")
    hero = targets[-1]["hero"] if targets else None
    filled = [e for e in of("wish_progress", hero=hero) if e.get("video")]
    unlocked = of("hero_unlocked", hero=hero)
    want = 1 if watched else 0
    expect(len(filled) == want, f"{hero} filled by video {len(filled)} times, expected {want}")
    expect(len(unlocked) == want, f"{hero} unlocked {len(unlocked)} times, expected {want}")
    if not watched and mode != "leave":
        expect(shown_in_dump(0, HEROES + "/WishButtons/VideoBtn/Group/Button"),
               "the get-by-video offer did not stay after the video gave nothing")
    expect(of("heroes_popup", state="hidden"), "the heroes popup never closed")
    results = video_results("skin_mfzs")
    if mode == "late":
        expect(results == ["NotReady", "Success"], f"late video results {results}")

elif flow == "keys":
    states = [e["state"] for e in of("chest_state")]
    opened = of("chest_opened")
    refills = 1 if watched else 0
    expect(states.count("AllKey") == 1 + refills, f"chest states {states}: expected {refills} refill(s)")
    expect(len(opened) == 3 + 3 * refills, f"{len(opened)} chests opened, expected {3 + 3 * refills}")
    expect(states and states[-1] == "None", f"the chest room did not close (states {states})")
    expect(len(states) >= 2 and states[-2] == "CanAddKey",
           f"the chest room did not offer more keys before it closed (states {states})")
    expect(final.get("keys") == 0, f"{final.get('keys')} keys left after the visit, expected 0")
    if mode in ("failed", "never"):
        expect(shown_in_dump(0, CHESTS + "/MoreKeys/Offer/Group/Button"),
               "the more-keys offer did not stay after the video gave nothing")
    results = video_results("gift_mfzs")
    if mode == "late":
        expect(results == ["NotReady", "Success"], f"late video results {results}")

elif flow == "offline":
    offered = of("offline_reward_offered")
    taken = of("offline_reward_taken")
    expect(len(offered) == 1, f"offered {len(offered)} times")
    expect(len(taken) == 1, f"taken {len(taken)} times, expected once")
    if offered and taken:
        want = offered[0]["coins"] * (3 if watched else 1)
        expect(taken[0]["coins"] == want, f"paid {taken[0]['coins']} coins, expected {want}")
        expect(final.get("coins") == want, f"the wallet holds {final.get('coins')} coins, expected {want}")
    if mode in ("never", "late"):
        expect(not shown_in_dump(0, OFFLINE + "/Triple"), "the tripling video was offered while none was ready")
    if mode == "failed":
        expect(shown_in_dump(1, OFFLINE + "/Normal"), "the panel did not stay after the video failed")
    rooms = of("scene_loaded", scene="Room")
    expect(len(rooms) == 1, f"the gym room loaded {len(rooms)} times after the reward, expected once")

elif flow == "gym":
    video_fitups = [e for e in of("fitup") if e.get("paid") == "video"]
    want = 1 if watched else 0
    expect(len(video_fitups) == want, f"{len(video_fitups)} fit-ups by video, expected {want}")
    expect(final.get("fitUp", [None])[0] == 1 + want,
           f"station 0 at level {final.get('fitUp', [None])[0]}, expected {1 + want}")
    coins_in_room = of("offline_reward_taken")[0]["coins"] if of("offline_reward_taken") else None
    expect(final.get("coins") == coins_in_room, f"the video fit-up changed the coins: {final.get('coins')}")
    tips = [e.get("text") for e in of("tip") if "text" in e]
    if mode == "failed":
        expect("网络不给力，请稍后再试" in tips, f"no failure tip after the failed video (tips {tips})")
    if mode == "never":
        expect(not shown_in_dump(1, ROOM + "/FitUpPanel/0/Free/Button"), "a video was offered while none was ready")
        expect("绿票不足" in tips, f"the greyed coin button did not say why (tips {tips})")
    if mode == "late":
        expect(not shown_in_dump(1, ROOM + "/FitUpPanel/0/Free/Button"), "a video was offered before it was ready")
        expect(shown_in_dump(2, ROOM + "/FitUpPanel/0/Free/Button"), "the ready video was not offered on the next visit")
    mains = [i for i, e in enumerate(events) if e.get("event") == "scene_loaded" and e.get("scene") == "Main"]
    expect(bool(starts) and bool(mains) and starts[-1] > mains[-1], "no level started after coming back from the gym")

else:
    print(f"unknown flow {flow}")
    sys.exit(2)

if problems:
    print(f"{flow}, {mode}: " + "; ".join(problems))
    sys.exit(1)
print(f"{flow}, {mode}: ok")
