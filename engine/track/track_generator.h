#pragma once
// Builds a level's track from a TrackTemplate: segment copies laid end to end along one path, a
// bounded amount each frame from the start until the layout runs out, and trimmed behind the
// followers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/track/track_path.h"
#include "engine/track/track_template.h"

namespace engine {

class GameObject;
class TrackGenerator;

// Sits on the root of every segment copy; tells its content where on the track it lies.
class TrackSegment : public Component {
 public:
  int Index() const { return index_; }  // creation order since StartGeneration, from 0
  int SequenceIndex() const { return sequenceIndex_; }
  const std::string& SequenceName() const { return sequenceName_; }
  const std::string& TemplateName() const { return templateName_; }
  const TrackPiece& Piece() const { return piece_; }
  float StartDistance() const { return startDistance_; }
  float EndDistance() const { return endDistance_; }
  TrackGenerator* Generator() const { return generator_.Get(); }
  // The segment's own draws, from the generator's seed and the segment's index: what its placers
  // choose under a Random::Scope of it is the same whichever frame built or started them.
  RandomState& Draws() { return draws_; }

  // The segment an object of a segment copy belongs to; none outside a track.
  static TrackSegment* Of(const GameObject* obj);

 private:
  friend class TrackGenerator;
  ObjectRef<TrackGenerator> generator_;
  RandomState draws_;
  TrackPiece piece_;
  std::string sequenceName_;
  std::string templateName_;
  float startDistance_ = 0.f;
  float endDistance_ = 0.f;
  int index_ = 0;
  int sequenceIndex_ = 0;
};

// For as long as it lives, the shared generator draws from the segment `obj` belongs to; outside a
// track it changes nothing. Placers choose under one, so a seed lays the same level however early
// or late its segments are built and started.
class SegmentDrawScope {
 public:
  explicit SegmentDrawScope(const GameObject* obj) {
    if (TrackSegment* seg = TrackSegment::Of(obj)) scope_.emplace(seg->Draws());
  }

 private:
  std::optional<Random::Scope> scope_;
};

// Mixed into components of segment templates that furnish their segment (placers, spawners).
class TrackSegmentListener {
 public:
  virtual ~TrackSegmentListener() = default;
  // Our segment is laid on the path and awake; Start has not run yet.
  virtual void OnSegmentCreated(TrackSegment& segment) = 0;
};

class TrackGenerator : public Component {
 public:
  TrackGenerator() = default;
  explicit TrackGenerator(TrackTemplate tpl) : template_(std::move(tpl)) {}
  ~TrackGenerator() override;

  // Raised for every segment after its listeners ran.
  static inline Event<TrackSegment*> OnSegmentCreated;

  // Settings, read by StartGeneration.
  int startLevel = 0;          // index of the layout to build
  std::uint64_t seed = 0;      // random sequences; 0 draws one from the engine's shared generator
  int initialSegments = 6;     // built before the track reports ready
  float keepBehind = 60.f;     // kept behind the last follower before segments are removed
  int clearPerFrame = 4;       // segments removed per frame by Clear()
  // CPU time a frame may spend building; at least one segment a frame is built whatever it costs,
  // so the whole layout stands within a few frames of the start and none is built during a run.
  float buildBudgetMs = 1.5f;

  // Off: exactly one segment a frame, for runs that must replay frame for frame (a clock-paced
  // build lands segments on frames that depend on the machine).
  static inline bool clockPaced = true;

  // Drops any track built from the old template.
  void SetTemplate(TrackTemplate tpl);
  const TrackTemplate& Template() const { return template_; }

  // Starts a fresh track: the first segment now, the rest of the initial build one per frame.
  void StartGeneration();
  // Removes the track over the next frames; not ready from now on.
  void Clear();

  bool Ready() const { return ready_; }
  bool Generating() const { return state_ == State::Building; }
  bool Clearing() const { return state_ == State::Clearing; }
  // 0..1 through the initial build; exactly 1 from the frame it completes.
  float GenerationProgress() const;
  int SegmentCount() const { return static_cast<int>(segments_.size()); }
  // Live segments, oldest first.
  std::vector<TrackSegment*> Segments() const;
  // All segments made since StartGeneration, including removed ones.
  int BuiltCount() const { return builtTotal_; }
  // No segment left to build (until GoToSequence points somewhere new).
  bool Finished() const { return exhausted_; }

  // The sequences of the layout being built; flags may be changed by the caller.
  std::vector<TrackSequence>& Sequences();
  int CurrentLayout() const { return layout_; }
  int CurrentSequence() const { return sequence_; }
  // The next segment built comes from the start of that sequence. A clock-paced frame may build
  // several segments before any of them starts: a segment that turns the track does it from
  // OnSegmentCreated to be in time for the next one.
  void GoToSequence(int index);

  // In the generator's own space (the path starts at its origin heading +Z).
  const TrackPath& Path() const { return path_; }
  // In world space, at a lateral (x) and vertical (y) offset in the road's frame.
  TrackPose WorldPose(float distance, glm::vec2 offset = glm::vec2(0.f)) const;
  float ProjectWorld(const glm::vec3& worldPoint) const;
  // Bumps on every StartGeneration and every finished Clear, so followers know to find their place anew.
  std::uint32_t Epoch() const { return epoch_; }

  // The generator that started last and still lives; followers without one of their own use it.
  static TrackGenerator* Current();
  // Pairs of world points (line list) of every live track's centre line, joints and followers,
  // for the debug overlay that also shows the physics colliders.
  static void CollectDebugLines(std::vector<glm::vec3>& lines, float step = 2.f);

  void Update() override;  // builds, trims and clears, at most a bounded amount per frame
  void OnDestroy() override;

 private:
  enum class State { Idle, Building, Clearing };
  struct Built {
    ObjectRef<GameObject> object;
    ObjectRef<TrackSegment> segment;
    float endDistance = 0.f;
  };
  struct Pick {
    int sequence = -1;
    int segment = -1;
  };
  Pick NextPick();
  int NextEnabled(int from) const;
  int RemainingCount() const;
  void BuildNext();
  void BuildForFrame();
  void BuildSegment(int sequenceIndex, int segmentIndex);
  void FinishInitialIfDone();
  void TrimBehind();
  void ClearStep();
  void DropAllNow();
  std::uint64_t NextRandom();
  const std::string& OwnerName() const;

  TrackTemplate template_;
  TrackPath path_;
  std::vector<Built> segments_;
  State state_ = State::Idle;
  int layout_ = 0;
  int sequence_ = 0;
  int inSequence_ = 0;
  int initialTarget_ = 0;
  int builtTotal_ = 0;
  std::uint64_t rng_[2] = {1, 2};
  std::uint64_t contentSeed_ = 0;
  std::uint32_t epoch_ = 0;
  std::int64_t lastBuildFrame_ = -1;
  bool ready_ = false;
  bool exhausted_ = false;
};

}  // namespace engine
