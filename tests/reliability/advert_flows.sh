#!/usr/bin/env bash
# usage: advert_flows.sh <bulkrun> [flows=wish,keys,offline,gym] [modes=success,failed,never,late,slow,leave]
#   e.g. advert_flows.sh build/release/bulkrun gym failed
# The rewarded flows the bot never reaches, each driven by a script to its video button under each
# advert behaviour: every video succeeds, fails, is never ready, is not ready for its first
# seconds, plays slowly, or is still playing when the player leaves the flow. Each session must
# leave the flow (closed, or its fallback taken), start a level afterwards, pay the reward once
# for a watched video and never otherwise, and show the game's own failure message where it has one.
set -u
B=${1:?bulkrun binary}
IFS=, read -r -a flows <<< "${2:-wish,keys,offline,gym}"
IFS=, read -r -a modes <<< "${3:-success,failed,never,late,slow,leave}"
here=$(cd "$(dirname "$0")" && pwd)
dir=${KEEP_DIR:-$(mktemp -d)}; [ -n "${KEEP_DIR:-}" ] || trap 'rm -rf "$dir"' EXIT

kLateSeconds=6   # a "late" video is ready this long after start-up
kSlowSeconds=20  # a "slow" (or "leave") video plays this long
channel() {
  case $1 in
    success) echo '{"ads":{"*":{"ready":"always","result":"success"}}}' ;;
    failed) echo '{"ads":{"*":{"ready":"always","result":"failed"}}}' ;;
    never) echo '{"ads":{"*":{"ready":"never"}}}' ;;
    late) echo "{\"ads\":{\"*\":{\"ready\":$kLateSeconds,\"result\":\"success\"}}}" ;;
    slow|leave) echo "{\"headlessAdSeconds\":$kSlowSeconds,\"ads\":{\"*\":{\"ready\":\"always\",\"result\":\"success\"}}}" ;;
    *) return 1 ;;
  esac
}

HEROES=Main/Canvas/UIFramework/Popups/HeroesPopup/Window
HERO=$HEROES/Panel/HeroesTab/Scroll/Content/Page0/Hero
WISH_VIDEO=$HEROES/WishButtons/VideoBtn/Group/Button
CHESTS=Main/Canvas/UIFramework/Popups/ChestPopup/Window
MORE_KEYS=$CHESTS/MoreKeys/Offer/Group/Button
OFFLINE=Main/Canvas/OfflineReward/Panel
ROOM=Room/Canvas/MainCanvas
GYM_BUTTON=Main/Canvas/UIFramework/Screens/MainScreen/Heroes/Gym

# Prints "<script> <extra options>"; the script is written to $dir. Each script ends by leaving the
# flow, swiping a run into motion and quitting some seconds later; the checker reads the trace.
script() {  # flow, mode
  local f=$1 m=$2 s=$dir/$1-$2.script
  local t  # when the flow is left
  case $f in
    wish)
      # The first get-by-video is free (it shows what a video gives), so the target of the video
      # is the second hero chosen.
      {
        # Half a second apart: the popup takes no taps while it slides.
        echo "at 1.0 popup HeroesPopup"
        echo "at 1.5 click ${HERO}1"
        echo "at 2.0 click $WISH_VIDEO"
        echo "at 2.5 click $HEROES/Close"
        echo "at 3.0 popup HeroesPopup"
        echo "at 3.5 click ${HERO}2"
        echo "at 4.0 click $WISH_VIDEO"
        case $m in
          late) echo "at $((kLateSeconds + 1)).0 click $WISH_VIDEO"; t=$((kLateSeconds + 2)) ;;
          slow) t=$((kSlowSeconds + 6)) ;;
          leave) echo "at 4.5 click $HEROES/Close"; t=$((kSlowSeconds + 6)) ;;
          *) t=5 ;;
        esac
        echo "at $t dump ui"
        echo "at $t.1 dump wallet"
        [ "$m" = leave ] || echo "at $t.2 click $HEROES/Close"
      } > "$s" ;;
    keys)
      # Three keys open three chests; with none left and chests still shut the video offers three more.
      {
        echo "at 1.0 keys 3"
        echo "at 1.2 popup Chests"
        echo "at 2.0 click $CHESTS/Chests/Chest0"
        echo "at 2.1 click $CHESTS/Chests/Chest1"
        echo "at 2.2 click $CHESTS/Chests/Chest2"
        echo "at 4.0 click $MORE_KEYS"
        local opened=5  # the refill's chests are tapped from here
        case $m in
          late) echo "at $((kLateSeconds + 1)).0 click $MORE_KEYS"; opened=$((kLateSeconds + 2)) ;;
          slow) opened=$((kSlowSeconds + 5)) ;;
          leave) echo "at 7.0 click $CHESTS/NoThx" ;;  # the decline link shows 3 s after the keys ran out
        esac
        case $m in
          success|late|slow)
            echo "at $opened.0 click $CHESTS/Chests/Chest3"
            echo "at $opened.1 click $CHESTS/Chests/Chest4"
            echo "at $opened.2 click $CHESTS/Chests/Chest5"
            t=$((opened + 5)) ;;  # the decline link shows some seconds after the keys ran out again
          leave) t=$((kSlowSeconds + 6)) ;;
          *) t=7 ;;
        esac
        echo "at $t dump ui"
        echo "at $t.1 dump wallet"
        [ "$m" = leave ] || echo "at $t.2 click $CHESTS/NoThx"
      } > "$s" ;;
    offline|gym)
      # From player level 4 a fresh start offers the offline reward; either way of taking it
      # leads to the gym room.
      {
        echo "at 1.0 dump ui"
        if [ "$f" = offline ]; then
          case $m in
            never|late) echo "at 1.1 click $OFFLINE/Normal"; t=3 ;;  # no video to offer: the plain reward
            failed) echo "at 1.1 click $OFFLINE/Triple"; echo "at 2.0 dump ui"; echo "at 2.1 click $OFFLINE/Normal"; t=4 ;;
            leave) echo "at 1.1 click $OFFLINE/Triple"; echo "at 2.0 click $OFFLINE/Normal"; t=$((kSlowSeconds + 3)) ;;
            slow) echo "at 1.1 click $OFFLINE/Triple"; t=$((kSlowSeconds + 3)) ;;
            *) echo "at 1.1 click $OFFLINE/Triple"; t=3 ;;
          esac
        else
          echo "at 1.1 click $OFFLINE/Normal"
          echo "at 2.0 dump ui"
          case $m in
            never) echo "at 2.1 click $ROOM/FitUpPanel/0/Price"; t=4 ;;  # no video: the greyed coin button answers
            late)
              # Too early in the first visit; the next visit, once the video is ready, offers it.
              echo "at 2.1 click $ROOM/ReturnMainScene"
              echo "at $((kLateSeconds + 1)).0 click $GYM_BUTTON"
              echo "at $((kLateSeconds + 2)).0 dump ui"
              echo "at $((kLateSeconds + 2)).1 click $ROOM/FitUpPanel/0/Free/Button"
              t=$((kLateSeconds + 4)) ;;
            leave) echo "at 2.1 click $ROOM/FitUpPanel/0/Free/Button"; t=3 ;;
            slow) echo "at 2.1 click $ROOM/FitUpPanel/0/Free/Button"; t=$((kSlowSeconds + 4)) ;;
            *) echo "at 2.1 click $ROOM/FitUpPanel/0/Free/Button"; t=4 ;;
          esac
        fi
        echo "at $t dump wallet"
        echo "at $t.1 click $ROOM/ReturnMainScene"
      } > "$s" ;;
    *) return 1 ;;
  esac
  local go=$((t + 2))
  [ "$m" = leave ] && [ "$f" = gym ] && go=$((kSlowSeconds + 4))  # the video ends after the room was left
  { echo "at $go drag 5 0 over 0.1"; echo "at $((go + 2)) dump wallet"; echo "at $((go + 2)).1 quit"; } >> "$s"
  local opts=""
  case $f in offline|gym) opts="--level 4" ;; esac
  echo "$s $opts"
}

fail=0
for f in "${flows[@]}"; do
  for m in "${modes[@]}"; do
    channel "$m" > "$dir/$m.json" || { echo "unknown mode $m"; exit 2; }
    read -r s opts < <(script "$f" "$m") || { echo "unknown flow $f"; exit 2; }
    # shellcheck disable=SC2086  # opts is a list of options
    "$B" --headless --seed 3 --clock 1767225600 --seconds 120 $opts --script "$s" --channel "$dir/$m.json" \
      --data-dir "$dir/save-$f-$m" --trace "$dir/$f-$m.jsonl" > "$dir/$f-$m.out" 2>&1
    code=$?
    if ! python3 "$here/check_advert_flow.py" "$f" "$m" "$dir/$f-$m.jsonl" "$code"; then
      fail=1
      tail -5 "$dir/$f-$m.out"
    fi
  done
done
exit $fail
