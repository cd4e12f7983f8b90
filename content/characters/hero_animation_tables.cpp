// The hero's, the enemies' and the wrestling tables, with procedural clips for the states the
// rig's first clip set does not cover.
#include <string>
#include <utility>

#include "content/characters/hero_template.h"
#include "content/characters/humanoid_rig.h"
#include "content/finales/boss_enemy.h"
#include "engine/animation/animation_clip.h"
#include "engine/scene/transform.h"

namespace content {
namespace {

using game::AnimatorState;
using game::PlayerController;
using game::StateAndClip;
using engine::AnimationClip;
using engine::AnimationClips;
using engine::ClipPtr;

// One rotation key: a time on the clip and Euler angles in degrees.
struct RotKey {
  float t;
  glm::vec3 euler;
};

// Keys are stored as quaternions, which cannot tell 0 from 360 degrees, so a full turn needs keys
// in between, as in Spin and Flip. Keys are added to the bone's track, so each builder keys a
// bone's rotation in a single call.
void Rot(AnimationClip& clip, std::string_view bone, std::initializer_list<RotKey> keys) {
  auto& track = clip.Track(bone);
  for (const auto& k : keys) track.rotation.AddKey(k.t, engine::QuatFromEuler(k.euler));
}

void Pos(AnimationClip& clip, std::string_view bone, std::initializer_list<std::pair<float, glm::vec3>> keys) {
  auto& track = clip.Track(bone);
  for (const auto& [t, p] : keys) track.position.AddKey(t, p);
}

// Starts an empty clip that is not yet registered. The builders below fill it and then move it
// into AnimationClips::Add, whose ClipPtr goes into the table rows.
AnimationClip Clip(std::string name, float length, bool loop) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  return c;
}

// Arms hanging a little out from the body, which the rig's rest pose lacks.
void RelaxedArms(AnimationClip& c, float len, float lift = 8.f) {
  // The left arm takes the negative angle and the right arm the positive one, which mirrors the
  // pose. Equal keys at both ends hold it still for the whole clip.
  Rot(c, bones::kUpperArmL, {{0.f, {0.f, 0.f, -lift}}, {len, {0.f, 0.f, -lift}}});
  Rot(c, bones::kUpperArmR, {{0.f, {0.f, 0.f, lift}}, {len, {0.f, 0.f, lift}}});
}

ClipPtr Breathing(std::string name, float len, float lean, float armLift) {
  auto c = Clip(std::move(name), len, true);
  // The spine tips 3 degrees further at mid-clip and returns, so the loop joins without a jump.
  // BeforeStart goes 4, 7, 4 degrees over 2 seconds.
  Rot(c, bones::kSpine, {{0.f, {lean, 0.f, 0.f}}, {len * 0.5f, {lean + 3.f, 0.f, 0.f}}, {len, {lean, 0.f, 0.f}}});
  RelaxedArms(c, len, armLift);
  return AnimationClips::Add(std::move(c));
}

// A run or walk cycle: legs swing, arms counter-swing, the spine leans.
ClipPtr Gait(std::string name, float len, float legSwing, float spineLean, float armSwing, bool feet) {
  auto c = Clip(std::move(name), len, true);
  const float h = len * 0.5f;
  // The legs run half a cycle apart, and each arm starts opposite to the leg on its own side. The
  // last key of each bone repeats the first, so the cycle closes.
  Rot(c, bones::kUpperLegL, {{0.f, {-legSwing, 0, 0}}, {h, {legSwing, 0, 0}}, {len, {-legSwing, 0, 0}}});
  Rot(c, bones::kUpperLegR, {{0.f, {legSwing, 0, 0}}, {h, {-legSwing, 0, 0}}, {len, {legSwing, 0, 0}}});
  Rot(c, bones::kSpine, {{0.f, {spineLean, 0, 0}}, {len, {spineLean, 0, 0}}});
  Rot(c, bones::kUpperArmL, {{0.f, {armSwing, 0, -8}}, {h, {-armSwing, 0, -8}}, {len, {armSwing, 0, -8}}});
  Rot(c, bones::kUpperArmR, {{0.f, {-armSwing, 0, 8}}, {h, {armSwing, 0, 8}}, {len, {-armSwing, 0, 8}}});
  if (feet) {
    c.AddEvent(0.f, "Event_Foot", 0);
    c.AddEvent(0.5f, "Event_Foot", 1);
  }
  return AnimationClips::Add(std::move(c));
}

// A one-arm punch on the upper body: wind up, strike, recover.
ClipPtr Punch(std::string name, bool right, float reach) {
  auto c = Clip(std::move(name), 0.45f, false);
  // Flips the sideways and twisting angles, so one set of numbers serves both fists.
  const float side = right ? 1.f : -1.f;
  const auto upper = right ? bones::kUpperArmR : bones::kUpperArmL;
  const auto lower = right ? bones::kLowerArmR : bones::kLowerArmL;
  // The arm draws back to 30 by 0.12 s, then swings to -reach by 0.22 s. With a reach of 85 that
  // is 115 degrees in a tenth of a second. It ends in the pose it began with.
  Rot(c, upper,
      {{0.f, {0, 0, 8 * side}},
       {0.12f, {30, 0, 20 * side}},
       {0.22f, {-reach, 0, 5 * side}},
       {0.45f, {0, 0, 8 * side}}});
  // The forearm folds to -110 during the wind-up and is almost straight, at -5, at 0.22 s, the
  // same moment the upper arm and chest reach their strike keys.
  Rot(c, lower, {{0.f, {-60, 0, 0}}, {0.12f, {-110, 0, 0}}, {0.22f, {-5, 0, 0}}, {0.45f, {-60, 0, 0}}});
  Rot(c, bones::kChest, {{0.f, {0, 0, 0}}, {0.22f, {0, -25 * side, 0}}, {0.45f, {0, 0, 0}}});
  return AnimationClips::Add(std::move(c));
}

ClipPtr Spin(std::string name, float len) {
  auto c = Clip(std::move(name), len, true);
  // Three steps of 120 degrees fix the direction of the turn. Keys at 0 and 360 alone would be the
  // same rotation and the hips would not move.
  Rot(c, bones::kHips, {{0.f, {0, 0, 0}}, {len / 3, {0, 120, 0}}, {2 * len / 3, {0, 240, 0}}, {len, {0, 360, 0}}});
  Rot(c, bones::kUpperArmL, {{0.f, {0, 0, -80}}, {len, {0, 0, -80}}});
  Rot(c, bones::kUpperArmR, {{0.f, {0, 0, 80}}, {len, {0, 0, 80}}});
  return AnimationClips::Add(std::move(c));
}

ClipPtr Flip(std::string name, float len) {
  auto c = Clip(std::move(name), len, false);
  // Quarter turns, for the same reason as in Spin, but about the x axis and only once. The thighs
  // stay tucked at -80 throughout.
  Rot(c, bones::kHips,
      {{0.f, {0, 0, 0}},
       {len * 0.25f, {-90, 0, 0}},
       {len * 0.5f, {-180, 0, 0}},
       {len * 0.75f, {-270, 0, 0}},
       {len, {-360, 0, 0}}});
  Rot(c, bones::kUpperLegL, {{0.f, {-80, 0, 0}}, {len, {-80, 0, 0}}});
  Rot(c, bones::kUpperLegR, {{0.f, {-80, 0, 0}}, {len, {-80, 0, 0}}});
  return AnimationClips::Add(std::move(c));
}

// Arms waving overhead; `variant` changes tempo, sway and arm phase so each dance reads apart.
ClipPtr Dance(std::string name, int variant) {
  // The length cycles through 0.8, 0.9 and 1.0 s, while the sway below keeps growing. Variant 2
  // gives 1.0 s and 18 degrees, variant 3 gives 0.8 s and 22.
  const float len = 0.8f + 0.1f * static_cast<float>(variant % 3);
  auto c = Clip(std::move(name), len, true);
  const float h = len * 0.5f;
  const float sway = 10.f + 4.f * static_cast<float>(variant);
  // Even variants keep each arm on its own side, between 110 and 150 degrees. Odd ones flip the
  // sign of the 110 key, which changes the swing completely.
  const float phase = variant % 2 ? -1.f : 1.f;
  Rot(c, bones::kHips, {{0.f, {0, sway, 0}}, {h, {0, -sway, 0}}, {len, {0, sway, 0}}});
  Rot(c, bones::kUpperArmL, {{0.f, {0, 0, -150}}, {h, {0, 0, -110 * phase}}, {len, {0, 0, -150}}});
  Rot(c, bones::kUpperArmR, {{0.f, {0, 0, 110 * phase}}, {h, {0, 0, 150}}, {len, {0, 0, 110 * phase}}});
  // The hips dip by 0.1 at one quarter and three quarters of the clip, so the body bobs twice for
  // each sway. The keys are full positions with a base height of 1, not offsets.
  Pos(c, bones::kHips,
      {{0.f, {0, 1, 0}}, {h * 0.5f, {0, 0.9f, 0}}, {h, {0, 1, 0}}, {h * 1.5f, {0, 0.9f, 0}}, {len, {0, 1, 0}}});
  return AnimationClips::Add(std::move(c));
}

// The wrestling pose for one contest share: right forearm up on the table, bent by `lean`.
ClipPtr Wrestle(std::string name, float lean) {
  auto c = Clip(std::move(name), 1.f, true);
  Rot(c, bones::kSpine, {{0.f, {25, 0, 0}}, {1.f, {25, 0, 0}}});
  // The sideways angle runs from 10 to 10 + 2 * lean. A lean of 0 holds still, and -20 goes 10,
  // -10, -30. With a nonzero lean the ends differ, which suits the contest rows because they pick
  // a point in the clip instead of playing it.
  Rot(c, bones::kUpperArmR, {{0.f, {-60, 0, 10}}, {0.5f, {-60, 0, 10 + lean}}, {1.f, {-60, 0, 10 + 2 * lean}}});
  Rot(c, bones::kLowerArmR, {{0.f, {-90, 0, 0}}, {1.f, {-90, 0, 0}}});
  Rot(c, bones::kUpperArmL, {{0.f, {-30, 0, -20}}, {1.f, {-30, 0, -20}}});
  return AnimationClips::Add(std::move(c));
}

// Where the constraint rig's hand target sits through the contest (0: losing, 1: winning).
ClipPtr HandConstraint(std::string name, float height) {
  auto c = Clip(std::move(name), 1.f, false);
  // The target follows an arc: it crosses from x = 0.45 to -0.05 and peaks at `height` halfway,
  // 0.25 above both ends. The track is named after the target, not after a rig bone.
  Pos(c, "HandTargetR",
      {{0.f, {0.45f, height - 0.25f, 0.5f}}, {0.5f, {0.3f, height, 0.5f}}, {1.f, {-0.05f, height - 0.25f, 0.5f}}});
  return AnimationClips::Add(std::move(c));
}

ClipPtr Stance(std::string name, bool upperOnly) {
  auto c = Clip(std::move(name), 0.8f, true);
  Rot(c, bones::kUpperArmL, {{0.f, {-50, 0, -20}}, {0.4f, {-55, 0, -22}}, {0.8f, {-50, 0, -20}}});
  Rot(c, bones::kUpperArmR, {{0.f, {-50, 0, 20}}, {0.4f, {-55, 0, 22}}, {0.8f, {-50, 0, 20}}});
  Rot(c, bones::kLowerArmL, {{0.f, {-100, 0, 0}}, {0.8f, {-100, 0, 0}}});
  Rot(c, bones::kLowerArmR, {{0.f, {-100, 0, 0}}, {0.8f, {-100, 0, 0}}});
  // Without leg tracks the clip can sit on the upper layer and leave the legs to the state below
  // it.
  if (!upperOnly) {
    Rot(c, bones::kUpperLegL, {{0.f, {-20, 0, -10}}, {0.8f, {-20, 0, -10}}});
    Rot(c, bones::kUpperLegR, {{0.f, {10, 0, 10}}, {0.8f, {10, 0, 10}}});
  }
  return AnimationClips::Add(std::move(c));
}

ClipPtr ArmsUp(std::string name, float len, bool loop) {
  auto c = Clip(std::move(name), len, loop);
  Rot(c, bones::kUpperArmL, {{0.f, {0, 0, -160}}, {len * 0.5f, {0, 0, -140}}, {len, {0, 0, -160}}});
  Rot(c, bones::kUpperArmR, {{0.f, {0, 0, 160}}, {len * 0.5f, {0, 0, 140}}, {len, {0, 0, 160}}});
  return AnimationClips::Add(std::move(c));
}

ClipPtr TwoArmPush(std::string name) {
  auto c = Clip(std::move(name), 0.6f, false);
  for (auto arm : {bones::kUpperArmL, bones::kUpperArmR})
    Rot(c, arm, {{0.f, {0, 0, 0}}, {0.2f, {-90, 0, 0}}, {0.6f, {0, 0, 0}}});
  return AnimationClips::Add(std::move(c));
}

// Fetches a clip by name instead of building one, so the rig's clips have to be registered before
// the tables are filled.
ClipPtr Shipped(std::string_view name) { return AnimationClips::Get(name); }

// Sets only the state and clip. Speed range, layer and fade keep the defaults of StateAndClip.
StateAndClip Row(AnimatorState state, ClipPtr clip) {
  StateAndClip r;
  r._state = state;
  r._clip = std::move(clip);
  return r;
}

// A row for layer 1 with a short 0.1 fade, so a hit or gesture can play over the movement on the
// base layer. `after` names the state to play next, and None leaves that open.
StateAndClip UpperRow(AnimatorState state, ClipPtr clip, AnimatorState after = AnimatorState::None) {
  StateAndClip r = Row(state, std::move(clip));
  r.twoLayersClip = false;
  r.layerIndex = 1;
  r.fadeDuration = 0.1f;
  r._playAfter = after;
  return r;
}

}  // namespace

// Fills the hero table first, then the enemy table, which copies rows and clips out of it. Both
// lists are cleared before filling, so a second call does not duplicate rows. The first right and
// left punches are built once up here because both tables share them.
void FillHeroAnimationTables(PlayerController& pc) {
  using S = AnimatorState;
  const ClipPtr run = Shipped("Run");
  const ClipPtr walk = Shipped("Walk");
  const ClipPtr idle = Shipped("Idle");
  const ClipPtr punchR1 = Punch("AttackRH1", true, 85.f);
  const ClipPtr punchL1 = Punch("AttackLH1", false, 85.f);

  auto& t = pc._playerStates;
  t.clear();
  t.push_back(Row(S::Idle, idle));
  t.push_back(Row(S::BeforeStart, Breathing("BeforeStart", 2.f, 4.f, 14.f)));
  // Run gets its own speed range here. The enemies' Run row further down uses the same clip but
  // keeps the default range.
  StateAndClip runRow = Row(S::Run, run);
  runRow.speedMin = 0.9f;
  runRow.speedMax = 1.35f;
  t.push_back(runRow);
  t.push_back(Row(S::Walk, walk));
  t.push_back(Row(S::InjuredWalk, Gait("InjuredWalk", 1.1f, 18.f, 22.f, 6.f, true)));
  t.push_back(Row(S::RunBack, Gait("RunBack", 0.6f, 35.f, -10.f, 40.f, true)));
  t.push_back(Row(S::Jump, Shipped("Jump")));
  t.push_back(Row(S::JumpFlip, Flip("JumpFlip", 0.6f)));
  t.push_back(Row(S::JumpLand, Shipped("JumpLand")));
  t.push_back(UpperRow(S::JumpOneLayer, ArmsUp("JumpOneLayer", 0.6f, true)));
  t.push_back(UpperRow(S::TwoHandHit, Shipped("TwoHandHit")));
  t.push_back(UpperRow(S::ExtinguisherHit, TwoArmPush("ExtinguisherHit")));
  t.push_back(UpperRow(S::AttackRH1, punchR1));
  t.push_back(UpperRow(S::AttackRH2, Punch("AttackRH2", true, 70.f)));
  t.push_back(UpperRow(S::AttackRH3, Shipped("AttackRH3")));
  t.push_back(UpperRow(S::AttackLH1, punchL1));
  t.push_back(UpperRow(S::AttackLH2, Shipped("AttackLH2")));
  t.push_back(UpperRow(S::AttackLH3, Punch("AttackLH3", false, 100.f)));
  t.push_back(UpperRow(S::Activate, ArmsUp("Activate", 0.5f, false)));
  t.push_back(Row(S::RageCyclone, Spin("RageCyclone", 0.45f)));
  t.push_back(Row(S::FinalFlex, Shipped("FinalFlex")));
  t.push_back(Row(S::Death, Shipped("Death")));
  t.push_back(Row(S::DanceWin1, Shipped("DanceWin1")));
  for (int i = 2; i <= 7; ++i) {
    // Relies on DanceWin1 to DanceWin7 being consecutive enumerators: i = 2 gives DanceWin1 + 1.
    // The loop starts at 2 because the first dance is a clip from the rig.
    const auto state = static_cast<S>(static_cast<int>(S::DanceWin1) + i - 1);
    t.push_back(Row(state, Dance("DanceWin" + std::to_string(i), i)));
  }
  t.push_back(Row(S::Armwrestling, Wrestle("Armwrestling", 0.f)));
  const std::pair<S, float> steps[] = {
      {S::Armwrestling25, 0.25f}, {S::Armwrestling50, 0.5f}, {S::Armwrestling75, 0.75f}, {S::Armwrestling100, 1.f}};
  pc._armwrestlingSize.clear();
  pc._armwrestlingConstraints.clear();
  // Each share of the contest adds a pose row, a size entry that points to its state, and a hand
  // path. For 0.25 the lean is -5 and the hand height 1.25; for 1.0 they are -20 and 1.4.
  for (const auto& [state, size] : steps) {
    StateAndClip row = Row(state, Wrestle(Name(state), -20.f * size));
    row.speedMin = 0.f;  // the contest sets the pose through normalized time
    row.speedMax = 0.f;
    t.push_back(row);
    pc._armwrestlingSize.push_back({size, state});
    // The shares are exact in binary, so the cast gives 25, 50, 75 and 100 with nothing lost to
    // truncation.
    pc._armwrestlingConstraints.push_back(
        {size, HandConstraint("ArmConstraint" + std::to_string(static_cast<int>(size * 100)), 1.2f + 0.2f * size)});
  }
  t.push_back(Row(S::BattleStance, Stance("BattleStance", false)));
  t.push_back(UpperRow(S::BattleStanceOneLayer, Stance("BattleStanceOneLayer", true)));
  t.push_back(Row(S::InShop, Breathing("InShop", 1.6f, -3.f, 30.f)));

  pc._playerFinishStates = {S::TwoHandHit, S::AttackRH1, S::AttackLH1, S::AttackRH3};
  pc._playerFinishDances = {S::DanceWin1, S::DanceWin2, S::DanceWin3, S::DanceWin4,
                            S::DanceWin5, S::DanceWin6, S::DanceWin7};
  // Fast through the first walls, slowing towards the last one the reach allows.
  pc.finishCurve = engine::Curve::Linear(0.f, 0.6f, 1.f, 1.f);
  pc._enemyHitClips = BossHitClips();

  // A separate vector from t, so growing it does not disturb the rows that FindStateRow points to.
  // Those results are dereferenced unchecked, so each state looked up must already have a row in
  // the hero table.
  auto& e = pc._enemiesStates;
  e.clear();
  e.push_back(Row(S::Idle, idle));
  e.push_back(Row(S::Run, run));
  e.push_back(Row(S::Walk, walk));
  e.push_back(*FindStateRow(t, S::RunBack));
  e.push_back(Row(S::EnemyCrab, Gait("EnemyCrab", 0.7f, 25.f, 40.f, 10.f, true)));
  e.push_back(Row(S::EnemyHandsUp, ArmsUp("EnemyHandsUp", 1.f, true)));
  e.push_back(Row(S::Death, Shipped("Death")));
  // Takes the clip from the hero's row. Calling Stance again would add a second clip under the
  // same name.
  e.push_back(Row(S::BattleStance, FindStateRow(t, S::BattleStance)->_clip));
  e.push_back(UpperRow(S::AttackRH1, punchR1));
  e.push_back(UpperRow(S::AttackLH1, punchL1));
  e.push_back(UpperRow(S::TwoHandHit, Shipped("TwoHandHit")));
  e.push_back(*FindStateRow(t, S::FinalFlex));  // the arm-wrestler's win over the hero
  for (const auto& [state, size] : steps) {
    // The copy keeps the zero speeds, so the opponent's pose is also set through normalized time.
    StateAndClip row = *FindStateRow(t, state);
    e.push_back(row);
  }
  for (int i = 1; i <= 5; ++i) {
    const auto state = static_cast<S>(static_cast<int>(S::Cheering1) + i - 1);
    // Variants 2 to 6, so Cheering1 moves exactly like DanceWin2 and Cheering5 like DanceWin6,
    // each under its own clip name. The Cheering enumerators must be consecutive too.
    e.push_back(Row(state, Dance("Cheering" + std::to_string(i), i + 1)));
  }
}

}  // namespace content
