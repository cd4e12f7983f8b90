#pragma once
// The OpenGL ES 3 renderer. It exists only when a window made a GL context: Init() plugs it into
// the frame's render phase. Headless, the scene components keep their logic and nothing draws.
//
// One frame: for each enabled camera in depth order, the sky or clear colour, opaque meshes
// instanced by (material, mesh), command lists attached before the transparent pass, transparent
// meshes, particles, trails and 3D text back to front; then the interface (Batch2D) and the F3
// overlay on top, all into an offscreen target that is copied to the window (and to screenshots).
// Small meshes of one material are joined into one draw: all of a material's in the opaque pass,
// neighbours in the back-to-front order of the transparent one.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshRenderers = 0;  // drawn
  int culled = 0;         // outside every camera's view
  int particles = 0;
  int uiElements = 0;
  int cameras = 0;
};

class Mesh;
class Material;

// One draw call of the 3D passes: a mesh with a material at `instances` transforms, or (merged)
// the small meshes of `instances` objects sharing the material, joined in world space.
struct MeshBatch {
  const Mesh* mesh;  // none when merged
  const Material* material;
  int instances;
  bool transparent;
  bool merged;
};

class Renderer {
 public:
  // Needs a current GLES 3 context. Returns false (and logs why) when shaders fail to build.
  // drawEveryFrame: plug RenderFrame into the frame's render phase (benchmarks call it themselves).
  static bool Init(bool drawEveryFrame = true);
  static void Shutdown();
  static bool Active();
  // Framebuffer pixels (the drawable size, not the window's logical size).
  static void SetTargetSize(glm::ivec2 size);
  // Where the finished image lands in the window: at offset (from the bottom-left) in a window of
  // windowSize pixels, the rest cleared black. Unset: the window's corner, as big as the target.
  static void SetPresentArea(glm::ivec2 offset, glm::ivec2 windowSize);
  static glm::ivec2 TargetSize();

  // Draws everything into the offscreen target and copies it to the window's framebuffer.
  // The render hook calls it; tests and benchmarks may call it directly.
  static void RenderFrame();
  // The CPU half alone (collect, sort, build instance data), for the benchmark.
  static void BuildFrameForBenchmark();
  static const RenderStats& Stats();
  // The 3D draws every camera would make now, in order, without touching GL (so headless too):
  // what tests count batches with.
  static std::vector<MeshBatch> PlanMeshBatches();

  // Small meshes of one material are moved into world space and drawn as one; off, every
  // (mesh, material) run is its own draw (for tests that compare the two).
  static inline bool mergeSmallMeshes = true;

  // F3 overlay: fps, frame time, draw calls, particles, plus whatever extra lines returns.
  static inline bool showStats = false;
  static inline std::function<std::string()> overlayExtras;

  // Lines drawn over the 3D view this frame only (physics shapes, paths); cleared after drawing.
  static void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& color);
  static std::size_t PendingLineCount();

  // Writes a PNG of the next finished frame. Returns false when the path is empty.
  static bool RequestScreenshot(const std::string& path);
  // RGBA of the last finished frame, top row first.
  static std::vector<unsigned char> ReadPixels(int& width, int& height);
  static bool WritePng(const std::string& path);
};

}  // namespace engine
