#pragma once
// What a track is built from: layouts of named segment sequences, each segment a template with
// its stretch of path. Plain data, set up by the generator template's builder.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/prefab.h"
#include "engine/track/track_path.h"

namespace engine {

struct TrackSegmentTemplate {
  Prefab prefab;  // road and content: placers, decor spawners and the like as children
  TrackPiece piece;
  // Lays the root's direct children along the bend by their local z (0 at the start, the piece's
  // length at the end), x to the side and y up, so content drawn straight follows the curve.
  bool bendContent = true;
};

struct TrackSequence {
  std::string name;
  // Disabled sequences are passed over when the one before runs out; GoToSequence still enters them.
  bool enabled = true;
  std::vector<TrackSegmentTemplate> segments;
  // 0: every segment once, in order. Above 0: this many, each drawn at random from `segments`.
  int randomCount = 0;
};

struct TrackLayout {
  std::string name;
  std::vector<TrackSequence> sequences;
};

struct TrackTemplate {
  std::string name;
  std::vector<TrackLayout> layouts;
};

}  // namespace engine
