/*
 * Builds a track one segment at a time from a template and removes segments left behind by the
 * followers. StartGeneration resets everything, seeds the random streams and builds the first
 * segment; Update then builds more each frame within a time budget until the sequences run out,
 * and trims the rear. Clear takes the track down over several frames through the same Update.
 * epoch_ changes whenever the path is discarded, which is how followers learn that their distance
 * no longer means anything.
 */
#include "engine/track/track_generator.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"

namespace engine {
namespace {

// Started generators, oldest first.
std::vector<TrackGenerator*>& Generators() {
  static std::vector<TrackGenerator*> list;
  return list;
}

// x is advanced in place, so consecutive calls on one variable give different words; this is how a
// single seed fills both halves of rng_.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The thread's CPU time where the platform has it: a build budget should not be eaten by the
// process being descheduled.
double CpuMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
#endif
  // Also reached when the thread clock call fails. Callers may only use differences between
  // readings, as the starting point depends on the clock.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A positive randomCount replaces the list size: 3 segments give 3, or 10 with randomCount 10. An
// empty list gives 0 regardless, which keeps NextPick from taking a remainder by zero.
int SequenceLength(const TrackSequence& s) {
  if (s.segments.empty()) return 0;
  return s.randomCount > 0 ? s.randomCount : static_cast<int>(s.segments.size());
}

std::vector<TrackSequence>& NoSequences() {
  static std::vector<TrackSequence> none;
  // Callers get a mutable reference, so anything they added to the shared empty list is dropped
  // here.
  none.clear();
  return none;
}

}  // namespace

// Starts at the object itself and returns the nearest segment going up, or nullptr.
TrackSegment* TrackSegment::Of(const GameObject* obj) {
  for (const GameObject* g = obj; g; g = g->Parent())
    if (auto* seg = g->GetComponent<TrackSegment>()) return seg;
  return nullptr;
}

// Needed besides OnDestroy, which is not called for a component that never woke.
TrackGenerator::~TrackGenerator() { std::erase(Generators(), this); }

void TrackGenerator::OnDestroy() { std::erase(Generators(), this); }

// Searches from the back, so the most recently started generator that is not being destroyed wins.
TrackGenerator* TrackGenerator::Current() {
  auto& list = Generators();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!(*it)->IsPendingDestroy() && !(*it)->gameObject()->IsPendingDestroy()) return *it;
  return nullptr;
}

const std::string& TrackGenerator::OwnerName() const {
  // The template's name stands in while the component has no object.
  return gameObject() ? gameObject()->Name() : template_.name;
}

// Leaves the generator idle; nothing is built from the new template until StartGeneration runs.
void TrackGenerator::SetTemplate(TrackTemplate tpl) {
  DropAllNow();
  template_ = std::move(tpl);
  layout_ = sequence_ = inSequence_ = 0;
  state_ = State::Idle;
  ready_ = false;
  exhausted_ = false;
  ++epoch_;
}

std::uint64_t TrackGenerator::NextRandom() {
  // xoroshiro128+: our own stream, so placers drawing from the shared generator while segments
  // start cannot change which segments a seed builds.
  const std::uint64_t s0 = rng_[0];
  std::uint64_t s1 = rng_[1];
  const std::uint64_t result = s0 + s1;
  s1 ^= s0;
  rng_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  rng_[1] = (s1 << 37) | (s1 >> 27);
  return result;
}

std::vector<TrackSequence>& TrackGenerator::Sequences() {
  if (template_.layouts.empty()) return NoSequences();
  return template_.layouts[static_cast<std::size_t>(layout_)].sequences;
}

// Returns the sequence count when none is left, which callers treat as the end: with only index 1
// of 3 enabled, from 0 gives 1 and from 2 gives 3.
int TrackGenerator::NextEnabled(int from) const {
  if (template_.layouts.empty()) return 0;
  const auto& seqs = template_.layouts[static_cast<std::size_t>(layout_)].sequences;
  const int n = static_cast<int>(seqs.size());
  for (int i = std::max(0, from); i < n; ++i)
    if (seqs[static_cast<std::size_t>(i)].enabled) return i;
  return n;
}

// Counts what NextPick can still hand out: 1 left in the current sequence plus an enabled one of 5
// gives 6. The current sequence counts even when disabled, because GoToSequence may enter one and
// NextPick will draw from it.
int TrackGenerator::RemainingCount() const {
  if (template_.layouts.empty()) return 0;
  const auto& seqs = template_.layouts[static_cast<std::size_t>(layout_)].sequences;
  const int n = static_cast<int>(seqs.size());
  if (sequence_ >= n) return 0;
  int left = std::max(0, SequenceLength(seqs[static_cast<std::size_t>(sequence_)]) - inSequence_);
  for (int i = sequence_ + 1; i < n; ++i)
    if (seqs[static_cast<std::size_t>(i)].enabled) left += SequenceLength(seqs[static_cast<std::size_t>(i)]);
  return left;
}

TrackGenerator::Pick TrackGenerator::NextPick() {
  auto& seqs = Sequences();
  const int n = static_cast<int>(seqs.size());
  while (sequence_ < n) {
    const TrackSequence& seq = seqs[static_cast<std::size_t>(sequence_)];
    if (inSequence_ < SequenceLength(seq)) {
      // Random sequences may repeat a segment; the others go through their list in order.
      const int segment = seq.randomCount > 0 ? static_cast<int>(NextRandom() % seq.segments.size()) : inSequence_;
      ++inSequence_;
      return {sequence_, segment};
    }
    // Reached only when the current sequence is used up, so moving on waits until the next pick is
    // asked for.
    sequence_ = NextEnabled(sequence_ + 1);
    inSequence_ = 0;
  }
  return {};
}

void TrackGenerator::StartGeneration() {
  DropAllNow();
  ++epoch_;
  ready_ = false;
  builtTotal_ = 0;
  inSequence_ = 0;
  state_ = State::Idle;
  ENGINE_CHECK_SKIP(!template_.layouts.empty(),
                    OwnerName() + ": the track template has no layouts; add at least one layout to build");
  const int layouts = static_cast<int>(template_.layouts.size());
  if (startLevel < 0 || startLevel >= layouts) {
    Log::Warning(OwnerName() + ": startLevel " + std::to_string(startLevel) + " is not a layout (0.." +
                 std::to_string(layouts - 1) + "); building the nearest one");
  }
  // With 3 layouts, a startLevel of 7 builds layout 2 and -1 builds layout 0.
  layout_ = std::clamp(startLevel, 0, layouts - 1);
  // A seed of 0 asks for a fresh track each time; any other value repeats the same choices.
  std::uint64_t s = seed != 0 ? seed : Random::NextU64();
  // Taken before SplitMix advances s. Segment choice and segment content use separate streams from
  // here on.
  contentSeed_ = s ^ 0xA0761D6478BD642Full;
  rng_[0] = SplitMix(s);
  rng_[1] = SplitMix(s);
  // An all-zero state would make the generator return 0 forever.
  if ((rng_[0] | rng_[1]) == 0) rng_[0] = 1;

  sequence_ = NextEnabled(0);
  // At least one segment but never more than exist: 5 wanted with 3 available gives 3, so the
  // initial build can always finish.
  initialTarget_ = std::min(std::max(1, initialSegments), RemainingCount());
  state_ = State::Building;
  auto& list = Generators();
  // Restarting moves the generator to the back of the list, making it the one Current finds first.
  std::erase(list, this);
  list.push_back(this);

  exhausted_ = RemainingCount() == 0;
  if (exhausted_) {
    Log::Error(OwnerName() + ": layout " + std::to_string(layout_) + " (" +
               template_.layouts[static_cast<std::size_t>(layout_)].name +
               ") has no enabled sequence with segments; give it segment templates");
    // Reports ready although nothing was built, so code waiting for the track does not wait
    // forever.
    ready_ = true;
    return;
  }
  // The first segment exists when this call returns; with a target of 1 the generator is ready
  // right away.
  BuildNext();
  FinishInitialIfDone();
}

// With no segments the reset is done here; otherwise Update removes them through ClearStep, and
// the epoch changes only when the last one is gone.
void TrackGenerator::Clear() {
  ready_ = false;
  if (segments_.empty()) {
    path_.Clear();
    state_ = State::Idle;
    ++epoch_;
    return;
  }
  state_ = State::Clearing;
}

float TrackGenerator::GenerationProgress() const {
  if (ready_) return 1.f;
  // Idle and clearing generators report 0; while building, 3 of 4 segments give 0.75.
  if (state_ != State::Building || initialTarget_ <= 0) return 0.f;
  // Below 1 until the build is really done, even if rounding says otherwise.
  return std::min(static_cast<float>(builtTotal_) / static_cast<float>(initialTarget_), 0.999f);
}

std::vector<TrackSegment*> TrackGenerator::Segments() const {
  std::vector<TrackSegment*> out;
  out.reserve(segments_.size());
  for (const Built& b : segments_)
    if (TrackSegment* s = b.segment.Get()) out.push_back(s);
  return out;
}

void TrackGenerator::GoToSequence(int index) {
  auto& seqs = Sequences();
  ENGINE_CHECK_SKIP_WARN(index >= 0 && index < static_cast<int>(seqs.size()),
                         OwnerName() + ": GoToSequence(" + std::to_string(index) + ") is outside the " +
                             std::to_string(seqs.size()) + " sequences of the layout; staying on the current one");
  sequence_ = index;
  inSequence_ = 0;
  // Jumping back from the end leaves segments to build again, so Update resumes.
  if (state_ == State::Building) exhausted_ = RemainingCount() == 0;
}

void TrackGenerator::BuildNext() {
  const Pick pick = NextPick();
  if (pick.sequence >= 0) BuildSegment(pick.sequence, pick.segment);
  // Recounted after the pick, so the flag goes up with the last segment and not one call later.
  exhausted_ = RemainingCount() == 0;
}

// Extends the path by one piece, places a copy of the prefab on it, bends it, wakes it and then
// tells the listeners. The start pose is in the generator's space, which is why the copy is its
// child and gets local values.
void TrackGenerator::BuildSegment(int sequenceIndex, int segmentIndex) {
  const TrackSequence& seq = Sequences()[static_cast<std::size_t>(sequenceIndex)];
  const TrackSegmentTemplate& tpl = seq.segments[static_cast<std::size_t>(segmentIndex)];
  const std::size_t pieceIndex = path_.Append(tpl.piece);
  const TrackPath::Placed& placed = path_.PieceAt(pieceIndex);
  const TrackPose start = path_.EvaluatePiece(pieceIndex, 0.f);
  // The content seed depends only on contentSeed_ and the segment's number, so what earlier
  // segments drew cannot change what this one draws.
  std::uint64_t mix = contentSeed_ + static_cast<std::uint64_t>(builtTotal_) * 0x9E3779B97F4A7C15ull;
  RandomState draws = RandomState::FromSeed(SplitMix(mix));
  // What the copy draws while it wakes is its own, like what its placers draw when they start.
  std::optional<Random::Scope> scope(std::in_place, draws);

  World& world = World::Instance();
  // One build around the copy: it is laid on the path and bent before anything in it wakes.
  world.BeginBuild();
  GameObject* root = nullptr;
  if (tpl.prefab.Valid()) {
    root = Instantiate(tpl.prefab, gameObject());
  } else {
    Log::Error(OwnerName() + ": segment " + std::to_string(segmentIndex) + " of sequence '" + seq.name +
               "' has no template; the road continues bare there - give it a prefab");
    // An empty object takes the prefab's place, so path and segment list stay in step.
    root = GameObject::Create("Segment", gameObject());
  }
  Transform& rt = root->GetTransform();
  rt.SetLocalPosition(start.position);
  rt.SetLocalRotation(start.Rotation());
  const TrackPiece& piece = placed.piece;
  if (tpl.bendContent && (piece.turn != 0.f || piece.climb != 0.f)) {
    // Only direct children are moved; deeper objects follow their parents rigidly.
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
      Transform& ct = root->Child(i)->GetTransform();
      const glm::vec3 lp = ct.LocalPosition();
      // The child's z becomes its share of the piece: z = 5 on a piece of length 20 is evaluated
      // at 0.25. Its x and y become the offset from the centre line there.
      const TrackPose at = piece.LocalPose(lp.z / piece.length);
      ct.SetLocalPosition(at.Offset({lp.x, lp.y}));
      ct.SetLocalRotation(at.Rotation() * ct.LocalRotation());
    }
  }
  // Added and filled before EndBuild, so the copy's Awake calls can already read the segment's
  // data.
  auto* seg = root->AddComponent<TrackSegment>();
  seg->generator_ = this;
  seg->piece_ = piece;
  seg->sequenceName_ = seq.name;
  seg->templateName_ = tpl.prefab.Name();
  seg->startDistance_ = placed.startDistance;
  seg->endDistance_ = placed.startDistance + placed.arcLength;
  seg->index_ = builtTotal_;
  seg->sequenceIndex_ = sequenceIndex;
  world.EndBuild();
  // Must follow EndBuild, where the copy wakes and draws; only then is the stream stored in the
  // segment for later use.
  scope.reset();
  seg->draws_ = draws;

  segments_.push_back({root, seg, seg->endDistance_});
  ++builtTotal_;
  // Keeps Update from building again in the frame in which StartGeneration built the first
  // segment.
  lastBuildFrame_ = Time::FrameCount();

  ObjectRef<TrackSegment> alive(seg);
  for (TrackSegmentListener* l : root->GetComponentsInChildren<TrackSegmentListener>()) {
    Random::Scope own(seg->draws_);
    l->OnSegmentCreated(*seg);
    // A listener may free the segment, and the remaining listeners would go with it.
    if (!alive) return;
  }
  OnSegmentCreated.Raise(seg);
  if (Trace::Enabled())
    Trace::Emit("track_segment", {{"index", seg->index_}, {"template", seg->templateName_}, {"sequence", seq.name}});
}

void TrackGenerator::FinishInitialIfDone() {
  // Running out of segments also counts as finished, since the target can then no longer be
  // reached.
  if (!ready_ && state_ == State::Building && (builtTotal_ >= initialTarget_ || exhausted_)) ready_ = true;
}

void TrackGenerator::TrimBehind() {
  // Ends up as the distance of the rearmost placed follower. With no such follower it stays
  // infinite and nothing is trimmed.
  float tail = std::numeric_limits<float>::infinity();
  for (TrackFollower* f : TrackFollower::Live())
    if (f->Generator() == this && f->Placed()) tail = std::min(tail, f->Distance());
  if (!std::isfinite(tail)) return;
  int removed = 0;
  // With the tail at 100 and keepBehind 30, a segment ending at 65 goes and one ending at 75
  // stays. The last segment is always kept. path_ is not shortened, so distances stay valid.
  while (segments_.size() > 1 && segments_.front().endDistance < tail - keepBehind &&
         removed < std::max(1, clearPerFrame)) {
    Destroy(segments_.front().object.Get());
    segments_.erase(segments_.begin());
    ++removed;
  }
}

void TrackGenerator::ClearStep() {
  // Removes from the far end, at least one segment per call even if clearPerFrame is 0 or less.
  for (int i = 0; i < std::max(1, clearPerFrame) && !segments_.empty(); ++i) {
    Destroy(segments_.back().object.Get());
    segments_.pop_back();
  }
  if (!segments_.empty()) return;
  // The path stays until the last segment is gone, so followers still have one to ride during the
  // clearing.
  path_.Clear();
  state_ = State::Idle;
  exhausted_ = false;
  ++epoch_;
}

// Ignores clearPerFrame and leaves state_ and epoch_ to the caller.
void TrackGenerator::DropAllNow() {
  for (Built& b : segments_) Destroy(b.object.Get());
  segments_.clear();
  path_.Clear();
}

void TrackGenerator::Update() {
  // A segment someone else destroyed is no longer ours to count.
  std::erase_if(segments_, [](const Built& b) { return !b.object || b.object->IsPendingDestroy(); });
  if (state_ == State::Clearing) {
    ClearStep();
    return;
  }
  if (state_ != State::Building) return;
  if (lastBuildFrame_ != Time::FrameCount() && !exhausted_) BuildForFrame();
  // Checked again because segment listeners may have called Clear or SetTemplate during the build.
  if (state_ != State::Building) return;
  FinishInitialIfDone();
  TrimBehind();
}

void TrackGenerator::BuildForFrame() {
  const ObjectRef<TrackGenerator> self(this);
  const double begin = CpuMs();
  // The slowest segment so far says whether one more still fits: a frame stops before it would
  // run past its budget, not after.
  double slowest = 0.0, at = begin;
  do {
    // Runs before any budget test, so each frame gains at least one segment, and exactly one when
    // clockPaced is off.
    BuildNext();
    if (!self || IsPendingDestroy() || state_ != State::Building) return;
    const double now = CpuMs();
    // With a budget of 4 ms and a slowest segment of 1.5 ms, 3 ms used means stopping, since 4.5
    // would overrun.
    slowest = std::max(slowest, now - at);
    at = now;
  } while (clockPaced && !exhausted_ && at - begin + slowest < static_cast<double>(buildBudgetMs));
}

TrackPose TrackGenerator::WorldPose(float distance, glm::vec2 offset) const {
  TrackPose pose = path_.Evaluate(distance);
  const Transform& t = gameObject()->GetTransform();
  const glm::quat r = t.Rotation();
  TrackPose out;
  // The position goes through the full matrix, scale included, while the axes below are only
  // rotated and so keep their length.
  out.position = t.TransformPoint(pose.Offset(offset));
  out.forward = r * pose.forward;
  out.right = r * pose.right;
  out.up = r * pose.up;
  return out;
}

float TrackGenerator::ProjectWorld(const glm::vec3& worldPoint) const {
  // The result is a distance in the path's own units, not scaled by the generator's transform.
  return path_.Project(gameObject()->GetTransform().InverseTransformPoint(worldPoint));
}

// Appends points in pairs, each pair one line in world space.
void TrackGenerator::CollectDebugLines(std::vector<glm::vec3>& lines, float step) {
  step = std::isfinite(step) && step > 0.05f ? step : 2.f;
  for (TrackGenerator* g : Generators()) {
    const TrackPath& path = g->path_;
    if (path.Empty() || !g->gameObject()->ActiveInHierarchy()) continue;
    const float length = path.Length();
    glm::vec3 prev = g->WorldPose(0.f).position;
    // Running to length + step lets the last point be clamped onto the end: length 5 with step 2
    // gives points at 2, 4 and 5.
    for (float d = step; d < length + step; d += step) {
      const glm::vec3 p = g->WorldPose(std::min(d, length)).position;
      lines.push_back(prev);
      lines.push_back(p);
      prev = p;
    }
    // A tick across the road at every joint and a post at every follower.
    for (std::size_t i = 0; i < path.PieceCount(); ++i) {
      const float d = path.PieceAt(i).startDistance;
      lines.push_back(g->WorldPose(d, {-3.f, 0.f}).position);
      lines.push_back(g->WorldPose(d, {3.f, 0.f}).position);
    }
    for (TrackFollower* f : TrackFollower::Live()) {
      if (f->Generator() != g || !f->Placed()) continue;
      const TrackPose at = g->WorldPose(f->Distance(), f->motion.offset);
      lines.push_back(at.position);
      lines.push_back(at.position + at.up * 2.f);
    }
  }
}

}  // namespace engine
