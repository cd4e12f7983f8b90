#include "app/autoplay/human_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/json/json_reader.h"

namespace app::autoplay {
namespace {

constexpr const char* kTable = "autoplay/humans.json";
// A lane that moves more than this past the same item is another way: a new decision.
constexpr float kNewDecision = 1.5f;
// Steps of the plan this close along the road are the same item.
constexpr float kSameItem = 0.75f;
// Aims closer than this to the held one are not followed: the plan flickers between
// neighbouring lanes, a person keeps aiming at the same thing.
constexpr float kDrift = 0.3f;
constexpr std::size_t kKeptDecisions = 256;

// Whether `next` takes another way than `decided` past an item both know of.
bool Diverges(const std::vector<PathStep>& next, const std::vector<PathStep>& decided) {
  std::size_t j = 0;
  for (const PathStep& n : next) {
    while (j < decided.size() && decided[j].s < n.s - kSameItem) ++j;
    if (j == decided.size()) break;
    if (std::abs(decided[j].s - n.s) <= kSameItem && std::abs(decided[j].x - n.x) > kNewDecision) return true;
  }
  return false;
}

// The decided lane at the item the plan steers for now, if the decision knows of it.
std::optional<float> DecidedLane(const std::vector<PathStep>& next, float planned, const std::vector<PathStep>& decided) {
  auto at = std::find_if(next.begin(), next.end(), [&](const PathStep& p) { return p.x == planned; });
  if (at == next.end()) return std::nullopt;
  for (const PathStep& d : decided)
    if (d.s >= at->s - kSameItem) return d.x;
  return std::nullopt;
}

}  // namespace

void HumanProfile::Read(engine::JsonReader& r) {
  HumanProfile d = *this;
  auto positive = [&](const char* name, auto& field, auto lo, auto hi) {
    auto v = field;
    if (!r.Read(name, v)) return;
    if (!(v >= lo && v <= hi)) {
      engine::Log::Warning(r.Owner() + ": member '" + name + "' is outside " + std::to_string(lo) + ".." +
                           std::to_string(hi) + "; keeping the default");
      return;
    }
    field = v;
  };
  positive("sight", sight, 5.f, 500.f);
  positive("reactionMin", reactionMin, 0.0, 3.0);
  positive("reactionMax", reactionMax, 0.0, 3.0);
  positive("fingerSpeed", fingerSpeed, 50.f, 20000.f);
  positive("fingerLag", fingerLag, 0.f, 1.f);
  positive("deadZone", deadZone, 0.f, 200.f);
  positive("scatter", scatter, 0.f, 5.f);
  positive("misread", misread, 0.f, 1.f);
  positive("correction", correction, 0.f, 30.f);
  positive("tapRate", tapRate, 0.5, 30.0);
  positive("tapJitter", tapJitter, 0.0, 0.9);
  positive("screenDelay", screenDelay, 0.0, 10.0);
  if (reactionMax < reactionMin) {
    engine::Log::Warning(r.Owner() + ": reactionMax is below reactionMin; keeping the default reaction range");
    reactionMin = d.reactionMin;
    reactionMax = d.reactionMax;
  }
}

std::optional<HumanProfile> HumanProfileFromText(const std::string& text, const std::string& name, std::string& error) {
  engine::JsonParseResult doc = engine::ParseJson(text, kTable);
  if (!doc) {
    error = doc.error;
    return std::nullopt;
  }
  if (!doc.value.is_object()) {
    error = std::string(kTable) + ": expected an object of profiles by name";
    return std::nullopt;
  }
  const auto it = doc.value.find(name);
  if (it == doc.value.end() || !it->is_object()) {
    std::string known;
    for (auto p = doc.value.begin(); p != doc.value.end(); ++p)
      if (p->is_object()) known += (known.empty() ? "" : ", ") + p.key();
    error = "--human: no profile '" + name + "' in " + kTable + " (known: " + (known.empty() ? "none" : known) + ")";
    return std::nullopt;
  }
  HumanProfile p;
  engine::JsonReader r(*it, std::string(kTable) + " " + name);
  p.Read(r);
  return p;
}

std::optional<HumanProfile> LoadHumanProfile(const std::string& name, std::string& error) {
  const auto text = engine::ReadAssetText(kTable);
  if (!text) {
    error = std::string("--human: cannot read ") + kTable;
    return std::nullopt;
  }
  return HumanProfileFromText(*text, name, error);
}

std::uint64_t HumanDice::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double HumanDice::Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

double HumanDice::Normal() {
  // Box-Muller; one of the pair is enough here.
  const double u1 = 1.0 - Uniform();
  const double u2 = Uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

void HumanModel::See(RoadView& view) {
  const float horizon = view.heroS + profile_.sight;
  std::erase_if(view.items, [&](const RoadItem& it) { return it.s > horizon; });
  for (RoadItem& it : view.items) {
    if (it.kind != RoadItemKind::Choice) continue;
    auto [at, fresh] = misread_.try_emplace(it.group, false);
    if (fresh) at->second = dice_.Uniform() < profile_.misread;
    if (at->second) std::swap(it.right, it.wrong);
  }
}

float HumanModel::Aim(double now, float planned, const std::vector<PathStep>& path) {
  // The player sees where the hero is against what they aim at and takes the error out bit by bit.
  if (lastAim_ >= 0.0 && profile_.correction > 0.f && now > lastAim_)
    error_ *= std::exp(-static_cast<float>(now - lastAim_) / profile_.correction);
  lastAim_ = now;
  if (pending_ && pending_->decision.actAt <= now) {
    // The decision lands where its way passes the item ahead now, not where it passed the one
    // ahead when it was taken.
    committed_ = std::move(pending_->path);
    error_ = pending_->error;
    aim_ = DecidedLane(path, planned, committed_).value_or(pending_->decision.planned) + error_;
    decided_ = true;
    pending_.reset();
  }
  if (pending_ && decided_ && !Diverges(path, committed_)) {
    // The plan came back to the way already decided before the player acted on the change: a
    // passing doubt, not a decision.
    pending_.reset();
  }
  if (pending_) {
    // Still taking the new way in: the thumb goes on along the old one.
    if (auto lane = DecidedLane(path, planned, committed_); lane && std::abs(*lane + error_ - aim_) > kDrift)
      aim_ = *lane + error_;
    return aim_;
  }
  if (!decided_ || Diverges(path, committed_)) {
    const double delay = profile_.reactionMin + dice_.Uniform() * (profile_.reactionMax - profile_.reactionMin);
    const float error = static_cast<float>(dice_.Normal()) * profile_.scatter;
    pending_ = Pending{{now, now + delay, planned, planned + error}, path, error};
    decisions_.push_back(pending_->decision);
    if (decisions_.size() > kKeptDecisions) decisions_.pop_front();
    if (delay <= 0.0) return Aim(now, planned, path);
    return aim_;
  }
  committed_ = path;
  if (std::abs(planned + error_ - aim_) > kDrift) aim_ = planned + error_;
  return aim_;
}

int HumanModel::MaxDrag(float dt) const {
  return std::max(1, static_cast<int>(std::lround(profile_.fingerSpeed * dt)));
}

int HumanModel::Drag(float want, float dt) const {
  if (std::abs(want) <= profile_.deadZone) return 0;
  // A share of the way each frame: the thumb slows as it arrives instead of overshooting and
  // coming back.
  const float share = profile_.fingerLag > 0.f ? 1.f - std::exp(-dt / profile_.fingerLag) : 1.f;
  const float step = want * share;
  const int most = MaxDrag(dt);
  return static_cast<int>(std::lround(std::clamp(step, -1.f * most, 1.f * most)));
}

double HumanModel::NextTapGap() {
  const double gap = 1.0 / profile_.tapRate;
  const double jitter = std::clamp(dice_.Normal() * profile_.tapJitter, -0.9, 2.0);
  return gap * (1.0 + jitter);
}

void HumanModel::Reset() {
  pending_.reset();
  committed_.clear();
  decided_ = false;
  lastAim_ = -1.0;
  misread_.clear();
}

}  // namespace app::autoplay
