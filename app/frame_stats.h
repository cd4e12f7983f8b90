#pragma once
// The frame report (--frame-stats FILE): one JSON line per frame with the simulation and render
// times (main-thread CPU and wall), the time to the swap, the heap allocations the main thread
// made, draw calls and what the frame was doing; the last line is a frame_summary.
//
// A frame is "steady" from 30 frames after the run starts to the finish line, and in the finale
// from the finish line to the result: the frames that should allocate nothing and hold an even
// pace.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace app {

struct HeapCount {
  std::uint64_t allocations = 0;
  std::uint64_t bytes = 0;
};
// Reads the main thread's running totals; only the executable can count (it owns operator new).
using HeapCounter = HeapCount (*)();

// What a frame was doing, from the level's state and the scene loads.
enum class FrameActivity { Menu, SceneSwitch, LevelLoad, Run, Finale, Result };
const char* Name(FrameActivity a);

// One frame's figures; times in milliseconds.
struct FrameRecord {
  std::int64_t frame = 0;
  double simCpuMs = 0, simWallMs = 0, renderCpuMs = 0, renderWallMs = 0, swapWallMs = 0;
  HeapCount simHeap, renderHeap, swapHeap;
  int drawCalls = 0;
  FrameActivity what = FrameActivity::Menu;
  bool steady = false;
};

// Percentiles of a set of values, nearest rank.
struct Spread {
  double p50 = 0, p99 = 0, p999 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> values);

// The figures of the last line, from every frame of the run.
struct FrameSummary {
  std::int64_t frames = 0, steadyFrames = 0;
  Spread simCpuMs, simWallMs, renderCpuMs, steadySimCpuMs;
  double steadyAllocFreeShare = 0;     // no allocation anywhere in the frame
  double steadySimAllocFreeShare = 0;  // none outside the render phase (the GL driver's own calls)
  double steadyAllocsPerFrame = 0;
  int drawCallsMax = 0;
  double levelLoadWorstSimCpuMs = 0;
  double firstFrameMs = -1;        // process start to the start of the first frame (window, GL, save, boot scene)
  double firstInteractiveMs = -1;  // process start to the end of the first frame with a level ready
  std::int64_t firstInteractiveFrame = -1;
  std::vector<FrameRecord> worst;  // highest simulation CPU first
};
FrameSummary Summarise(const std::vector<FrameRecord>& frames, std::size_t worstCount = 5);

// Writes a record or the summary as one JSON line (no newline).
std::string FrameRecordJson(const FrameRecord& r, bool heapCounted);
std::string FrameSummaryJson(const FrameSummary& s, bool heapCounted);

class FrameStats {
 public:
  // Starts the report; false (and nothing written) when the file cannot be made.
  static bool Open(const std::string& path, HeapCounter counter);
  static bool IsOpen();
  // Writes the summary and closes the file.
  static void Close();

  // The runner's frame: BeginFrame before Engine::Frame, EndSimAndRender after it, then
  // EndFrame after the swap (the headless runner calls it at once).
  static void BeginFrame();
  static void EndSimAndRender();
  static void EndFrame();
};

}  // namespace app
