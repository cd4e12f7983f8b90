/*
 * Draws what each active camera sees into an offscreen target with OpenGL ES 3, lays the 2D
 * interface over it and copies the result to the window. Per camera, Collect gathers scene objects
 * into sorted item lists and BuildDraws turns those into instanced or merged draws;
 * UploadInstances and UploadMerged must send the data before DrawList uses it. One State object
 * holds the lists and refills them for the next camera, so a camera has to be drawn before the
 * next is collected. GL names are kept with their context number, which lets meshes and textures
 * outlive a Shutdown and Init.
 */
#include "engine/render/renderer.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <unordered_map>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/batch2d.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// A linked program with a cache of uniform locations. The cache belongs to this id, so the two
// must be reset together, as Init does by assigning an empty Program.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const std::string& name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name.c_str());
    // A name the program lacks is cached too, as -1. GL ignores writes to location -1, so callers
    // may set uniforms that a given shader does not have.
    locations.emplace(name, l);
    return l;
  }
};

// Copied byte for byte into the instance buffer: the matrix fills attributes 4 to 7, one per
// column, and the tint is attribute 8. PointInstances must change along with this layout.
struct Instance {
  glm::mat4 model;
  glm::vec4 tint;
};

// One object to draw for one camera. The mesh and material are borrowed pointers, good for the
// current frame only; the matrix and tint are copies.
struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  glm::mat4 model;
  glm::vec4 tint;
  float depth;  // view distance, for the transparent sort
  std::uint32_t order = 0;  // collection order: ties of the transparent sort keep it
};

// Items [first, first + count) of a sorted list share mesh and material.
struct Run {
  std::uint32_t first, count;
};

// One draw call of a 3D pass: a run of items drawn instanced, or several small runs of one
// material whose vertices were moved into world space and joined into the frame's merged geometry.
struct Draw {
  const Material* material;
  const Mesh* mesh;  // instanced only
  std::uint32_t first, count;  // instanced: the items; merged: count is how many objects joined
  std::uint32_t firstIndex, indexCount;  // merged: a range of the merged geometry's indices
  bool merged;
};

// A colour texture with the framebuffer that draws into it. The wrapper presents the same GL
// texture as a Texture, so materials can sample it through RenderGlobals.
struct RenderTarget {
  GLuint tex = 0, fbo = 0;
  int w = 0, h = 0;
  TexturePtr wrapper;
};

// All renderer state between calls. Sizes and scratch lists survive a Shutdown, while GL names are
// good only for the context they were made in.
struct State {
  bool active = false;
  unsigned context = 0;  // bumps at every Init, so names from an earlier context are not reused
  int hookId = 0;
  glm::ivec2 size{540, 960};
  glm::ivec2 presentOffset{0};
  glm::ivec2 windowSize{0};  // 0: as big as the target
  Program mesh[6];  // by ShaderKind (Blur/Copy unused here)
  Program sky, copy, blur, ui, lines;
  GLuint lineVao = 0, lineVbo = 0;
  std::vector<glm::vec3> lineData;  // position, colour, position, colour, ...
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  std::size_t instanceCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  std::size_t uiVboCap = 0, uiIboCap = 0;
  RenderTarget scene;
  GLuint sceneDepth = 0;
  // Temporary targets by command buffer id. They stay allocated across frames until Shutdown, so
  // each new id adds a texture that is kept.
  std::map<int, RenderTarget> temps;
  RenderStats stats;
  // The current camera's items. Runs and Draws refer to them by index, so neither list may be
  // sorted or changed once BuildDraws has run.
  std::vector<DrawItem> opaque, transparent;
  std::vector<Run> runs;  // scratch of BuildDraws
  std::vector<Draw> opaqueDraws, transparentDraws;
  std::vector<Vertex> mergedVertices;  // this camera's merged small meshes, in world space
  std::vector<std::uint32_t> mergedIndices;
  GLuint mergedVao = 0, mergedVbo = 0, mergedIbo = 0;
  std::size_t mergedVboCap = 0, mergedIboCap = 0;
  std::vector<Camera*> cameras;  // this frame's, in draw order
  std::vector<Instance> instances;
  std::string screenshotPath;
  std::vector<std::pair<std::string, glm::vec4>> globalsVec;
  double fpsTimer = 0.0;
  int fpsFrames = 0;
  float fps = 0.f, frameMs = 0.f;
};

// Built on first use, so calls such as SetTargetSize or DrawLine work before Init.
State& S() {
  static State s;
  return s;
}

std::map<std::string, TexturePtr>& GlobalTextures() {
  static std::map<std::string, TexturePtr> m;
  return m;
}
std::map<std::string, glm::vec4>& GlobalVectors() {
  static std::map<std::string, glm::vec4> m;
  return m;
}

// Returns 0 on failure, after logging the driver's message; GL never hands out 0 as a shader name,
// so callers can test for it.
GLuint Compile(GLenum type, const char* src, const char* name) {
  const GLuint sh = glCreateShader(type);
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(sh, sizeof log, nullptr, log);
    Log::Error(fmt::format("Renderer: shader {} failed to compile: {}", name, log));
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// Builds a program from two sources and fills its location cache. It needs a current GL context,
// and p.id is meaningful to callers only when it returns true.
bool Link(Program& p, const char* vs, const char* fs, const char* name) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // Deleting an attached shader only marks it: GL keeps it until the program itself goes, so no
  // shader names have to be remembered.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Log::Error(fmt::format("Renderer: program {} failed to link: {}", name, log));
    return false;
  }
  // Every active uniform's location up front: a material first drawn mid-run finds its names
  // already there instead of adding them in that frame.
  GLint count = 0, longest = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // The longest length GL reports includes the terminating zero, so the buffer holds any name. At
  // least one byte is kept for a program without active uniforms.
  std::string uniform(static_cast<std::size_t>(std::max(longest, 1)), '\0');
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), longest, &length, &size, &type, uniform.data());
    std::string key = uniform.substr(0, static_cast<std::size_t>(length));
    // GL lists an array uniform as "name[0]", while callers look it up as "name". Without the cut
    // the cache entry would never be found and the first use would query again.
    if (key.ends_with("[0]")) key.resize(key.size() - 3);
    p.Loc(key);
  }
  return true;
}

// Brings the GL copy of a texture up to date with its pixels. External textures, such as render
// target wrappers, own no pixels to send and are left alone. Filter and wrap are set here as well,
// so a change to them reaches GL with the next upload and not before.
void Upload(Texture& t) {
  if (t.IsExternal()) return;
  if (t.glName && t.glContext != S().context) t.glName = 0;  // that context is gone with its names
  if (t.glName && t.uploadedVersion == t.Version()) return;
  t.glContext = S().context;
  if (!t.glName) glGenTextures(1, &t.glName);
  glBindTexture(GL_TEXTURE_2D, t.glName);
  // GL expects rows to start at multiples of 4 bytes by default. A one-channel image 5 pixels wide
  // has 5-byte rows, which would be read skewed without this.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool r8 = t.Format() == TextureFormat::R8;
  glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t.Width(), t.Height(), 0, r8 ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, t.Pixels().data());
  const GLint filter = t.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.uploadedVersion = t.Version();
}

// Puts a texture on a unit, uploading it first if needed. Null stands for the white texture, so a
// sampler always has something bound. The unit stays active afterwards.
void Bind(int unit, Texture* t) {
  Texture* tex = t ? t : Texture::White().get();
  // Select the unit first: uploading binds the texture to whichever unit is active.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  Upload(*tex);
  // Needed even after Upload, which returns without binding when the texture is external or
  // already current.
  glBindTexture(GL_TEXTURE_2D, tex->glName);
}

// Lit, Unlit, Particle and Text share the mesh vertex shader; the rest are full-screen passes.
bool IsMeshShader(ShaderKind k) { return k <= ShaderKind::Text; }

// A vertex array over a fresh vertex and index buffer in the mesh layout; attributes 4..8 are
// the per-instance ones, pointed at the instance buffer when drawing.
void MakeMeshVao(GLuint& vao, GLuint& vbo, GLuint& ibo) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // The index buffer binding is part of the vertex array, so it must happen while the array is
  // bound. Later binds of the array bring this buffer back with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  for (GLuint i = 4; i <= 8; ++i) {
    glEnableVertexAttribArray(i);
    // Divisor 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

// Sends a mesh to the GPU when its version differs from the uploaded one. A mesh edited without a
// version change keeps drawing its old data. The vertex array is unbound on return, so callers
// must bind it again.
void UploadMesh(const Mesh& m) {
  MeshGpu& g = m.Gpu();
  State& s = S();
  if (g.vao && g.context != s.context) g = {};  // names of an earlier context
  if (g.vao && g.uploadedVersion == m.Version()) return;
  g.context = s.context;
  if (!g.vao) MakeMeshVao(g.vao, g.vbo, g.ibo);
  // Bound before the index buffer: that binding would otherwise land in whichever vertex array was
  // bound last and change another mesh's indices.
  glBindVertexArray(g.vao);
  const std::size_t vb = m.vertices.size() * sizeof(Vertex), ib = m.indices.size() * sizeof(std::uint32_t);
  // Fresh storage on every change: writing into a buffer the GPU may still read would stall.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), m.vertices.data(), GL_DYNAMIC_DRAW);
  g.vboCapacity = vb;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), m.indices.data(), GL_DYNAMIC_DRAW);
  g.iboCapacity = ib;
  glBindVertexArray(0);
  g.uploadedVersion = m.Version();
}

// Creates or resizes a target, keeping its GL names so that only the storage is replaced. The
// depth buffer is a single shared one, used for the scene target alone. After a change the
// target's framebuffer stays bound, but with an unchanged size nothing is bound, so callers must
// bind what they need themselves.
void MakeTarget(RenderTarget& rt, int w, int h, bool withDepth) {
  if (rt.tex && rt.w == w && rt.h == h) return;
  if (!rt.tex) {
    glGenTextures(1, &rt.tex);
    glGenFramebuffers(1, &rt.fbo);
  }
  rt.w = w;
  rt.h = h;
  glBindTexture(GL_TEXTURE_2D, rt.tex);
  // Null data reserves storage with undefined contents; a new target must be cleared or fully
  // drawn before it is read.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.tex, 0);
  if (withDepth) {
    State& s = S();
    if (!s.sceneDepth) glGenRenderbuffers(1, &s.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.sceneDepth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error(fmt::format("Renderer: render target {}x{} is incomplete", w, h));
  // Made anew on each resize so that the wrapper's size matches. Holders of the earlier wrapper
  // keep its old size until they are given this one.
  rt.wrapper = Texture::External("RenderTarget", w, h, rt.tex);
}

// Sends the material's values by name. Names the shader does not use give -1 and are skipped, so
// one material can carry values for several shaders.
void SetMaterialUniforms(Program& p, const Material& m) {
  for (auto& [name, v] : m.Floats())
    if (GLint l = p.Loc(name); l >= 0) glUniform1f(l, v);
  for (auto& [name, v] : m.Colors())
    if (GLint l = p.Loc(name); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}

// Sets blending, depth writes and culling in full for each material, so nothing is inherited from
// the one before. Depth writes may stay off afterwards, which is why the clears in RenderFrame
// turn them on first.
void ApplyBlend(const Material& m) {
  if (m.blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    // Plain alpha blending treats the alpha channel separately so that an opaque target stays
    // opaque: alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 +
    // 0.5 = 0.75.
    if (m.blend == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
  if (m.cullBackFaces)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

// The camera values that UseMeshProgram sends again whenever the material changes.
struct FrameUniforms {
  glm::mat4 viewProj;
  glm::vec3 camPos;
};

// Makes a material ready to draw: program, camera, light, fog, values, texture and blending.
// Uniforms keep their values inside the program between uses, so defaults are written first and
// the material's own values after them; otherwise a value from the previous material would show on
// one that does not set it.
Program& UseMeshProgram(const Material& m, const FrameUniforms& fu) {
  State& s = S();
  // Materials with a full-screen shader have no mesh program and are drawn with the one in slot 0.
  Program& p = s.mesh[IsMeshShader(m.Shader()) ? static_cast<int>(m.Shader()) : 0];
  glUseProgram(p.id);
  glUniformMatrix4fv(p.Loc("u_viewProj"), 1, GL_FALSE, glm::value_ptr(fu.viewProj));
  glUniform3fv(p.Loc("u_camPos"), 1, glm::value_ptr(fu.camPos));
  const RenderSettings& rs = RenderSettings::Current();
  Light* light = Light::Main();
  // Without a main light the scene gets a fixed slanting one, so objects are still shaded.
  const glm::vec3 dir = light ? glm::normalize(light->Direction()) : glm::normalize(glm::vec3(0.45f, -0.75f, 0.5f));
  const glm::vec3 lc = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.9f);
  glUniform3fv(p.Loc("u_lightDir"), 1, glm::value_ptr(dir));
  glUniform3fv(p.Loc("u_lightColor"), 1, glm::value_ptr(lc));
  // An ambient colour on the material replaces the scene's.
  const glm::vec3 amb =
      m.HasColor("_AmbinetColor") ? glm::vec3(m.GetColor("_AmbinetColor")) : glm::vec3(rs.ambientLight);
  glUniform3fv(p.Loc("u_ambient"), 1, glm::value_ptr(amb));
  glUniform4fv(p.Loc("u_fogColor"), 1, glm::value_ptr(rs.fogColor));
  glUniform3f(p.Loc("u_fog"), rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.f : 0.f);
  glUniform4f(p.Loc("_MainColor"), 1, 1, 1, 1);
  // The gradient needs both end colours; with one of them missing it is switched off.
  const bool gradient = m.HasColor("_TopColor") && m.HasColor("_BottomColor");
  glUniform2f(p.Loc("u_gradient"), gradient ? 1.f : 0.f, 0.f);
  glUniform2f(p.Loc("_GradientRange"), 0.f, 1.f);
  glUniform1f(p.Loc("_OutlineWidth"), 0.f);
  SetMaterialUniforms(p, m);
  // SetMaterialUniforms sends colours as four floats, which GL rejects for a two-float uniform, so
  // the first two components are sent here again in the right size.
  if (GLint l = p.Loc("_GradientRange"); l >= 0 && m.HasColor("_GradientRange"))
    glUniform2fv(l, 1, glm::value_ptr(glm::vec2(m.GetColor("_GradientRange"))));
  glUniform1i(p.Loc("_MainTex"), 0);
  Bind(0, m.GetTexture("_MainTex").get());
  ApplyBlend(m);
  return p;
}

// Writes into the bound buffer, which grows (by half again at least) only when `bytes` outgrow it:
// frames of similar size reuse one store instead of asking the driver for a new one each time.
void FillBuffer(GLenum target, std::size_t bytes, const void* data, std::size_t& capacity) {
  if (bytes > capacity) {
    // With a capacity of 1000, a request for 1100 bytes allocates 1500 and one for 1600 allocates
    // 1600. The new store starts empty, which is fine because the data is written from offset 0
    // right after.
    capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  // The capacity must describe the buffer bound now; a count left from another buffer would make
  // this write run past the store, which GL rejects.
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The instance data of a camera's opaque and transparent items, in one upload: the transparent
// ones start at index opaque.size(), and the last one is the identity of merged draws.
void UploadInstances() {
  State& s = S();
  s.instances.clear();
  for (const DrawItem& d : s.opaque) s.instances.push_back({d.model, d.tint});
  for (const DrawItem& d : s.transparent) s.instances.push_back({d.model, d.tint});
  s.instances.push_back({glm::mat4(1.f), glm::vec4(1.f)});  // what merged draws are drawn at
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  FillBuffer(GL_ARRAY_BUFFER, s.instances.size() * sizeof(Instance), s.instances.data(), s.instanceCapacity);
}

// Groups neighbouring items with the same mesh and material. Meshes A A B A in one material give
// the runs (0,2), (2,1) and (3,1): equal items that are not adjacent stay apart, so the order of
// the list is kept.
void SplitRuns(const std::vector<DrawItem>& items, std::vector<Run>& runs) {
  runs.clear();
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material) ++j;
    runs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)});
    i = j;
  }
}

// Small runs are cheaper to move into world space on the CPU than to draw one by one: a crowd of
// people in a dozen looks is a few hundred small parts of one material.
constexpr std::size_t kMergeRunVertices = 2048;

// Tells whether a run is small enough to be joined with others. The limit counts the vertices of
// all copies in the run: 85 copies of a 24-vertex mesh make 2040 and pass, 86 make 2064 and do
// not. It applies per run, so a joined draw can be larger.
bool Mergeable(const std::vector<DrawItem>& items, const Run& run) {
  if (!Renderer::mergeSmallMeshes) return false;
  const DrawItem& d = items[run.first];
  const Material& m = *d.material;
  // The gradient reads the mesh's own height, which world space would lose.
  if (m.Shader() == ShaderKind::Lit && m.HasColor("_TopColor") && m.HasColor("_BottomColor")) return false;
  if (!IsMeshShader(m.Shader())) return false;
  return d.mesh->vertices.size() * run.count <= kMergeRunVertices;
}

// What the mesh shader does per vertex (the instance's matrix and tint), done here once, so the
// merged draw runs with an identity instance and looks the same.
void AppendMerged(const std::vector<DrawItem>& items, const Run& run) {
  State& s = S();
  for (std::uint32_t k = run.first; k < run.first + run.count; ++k) {
    const DrawItem& d = items[k];
    // Each copy's indices start from 0, so they are shifted by the vertices already in the shared
    // list: after 24 vertices, index 2 becomes 26.
    const auto base = static_cast<std::uint32_t>(s.mergedVertices.size());
    const glm::mat3 normal(d.model);
    for (const Vertex& v : d.mesh->vertices)
      s.mergedVertices.push_back(
          {glm::vec3(d.model * glm::vec4(v.position, 1.f)), normal * v.normal, v.color * d.tint, v.uv});
    for (std::uint32_t i : d.mesh->indices) s.mergedIndices.push_back(base + i);
  }
}

// anyOrder (opaque): all small runs of a material join, wherever they sit among its big ones.
// Otherwise (back-to-front lists) only neighbours join, so the drawing order stays as sorted.
void BuildDraws(const std::vector<DrawItem>& items, bool anyOrder, std::vector<Draw>& draws) {
  State& s = S();
  SplitRuns(items, s.runs);
  draws.clear();
  const std::vector<Run>& runs = s.runs;
  auto instanced = [&](const Run& r) {
    const DrawItem& d = items[r.first];
    draws.push_back({d.material, d.mesh, r.first, r.count, 0, 0, false});
  };
  for (std::size_t i = 0; i < runs.size();) {
    const Material* mat = items[runs[i].first].material;
    std::size_t end = i + 1;
    if (anyOrder) {
      while (end < runs.size() && items[runs[end].first].material == mat) ++end;
    } else if (Mergeable(items, runs[i])) {
      while (end < runs.size() && items[runs[end].first].material == mat && Mergeable(items, runs[end])) ++end;
    }
    int small = 0;
    for (std::size_t k = i; k < end; ++k) small += Mergeable(items, runs[k]) ? 1 : 0;
    // A single small run already costs one instanced call, so merging pays off from two runs on.
    if (small < 2) {
      for (std::size_t k = i; k < end; ++k) instanced(runs[k]);
      i = end;
      continue;
    }
    // The current end of the index list is where this draw's range begins. The mesh stays null,
    // because the geometry comes from several meshes.
    Draw m{mat, nullptr, 0, 0, static_cast<std::uint32_t>(s.mergedIndices.size()), 0, true};
    for (std::size_t k = i; k < end; ++k) {
      if (!Mergeable(items, runs[k])) continue;
      AppendMerged(items, runs[k]);
      m.count += runs[k].count;
    }
    m.indexCount = static_cast<std::uint32_t>(s.mergedIndices.size()) - m.firstIndex;
    draws.push_back(m);
    // The big runs of the group follow the merged draw. With runs of 3 small, 1 big and 2 small
    // copies, the result is one merged draw with count 5 and then one instanced draw. In an
    // ordered list the group holds only small runs, so nothing is moved.
    for (std::size_t k = i; k < end; ++k)
      if (!Mergeable(items, runs[k])) instanced(runs[k]);
    i = end;
  }
}

// The merged geometry into buffers that grow only when a frame needs more.
void UploadMerged() {
  State& s = S();
  if (s.mergedIndices.empty()) return;
  if (!s.mergedVao) MakeMeshVao(s.mergedVao, s.mergedVbo, s.mergedIbo);
  // The vertex array brings its index buffer along, so the second FillBuffer writes to mergedIbo
  // without a bind of its own.
  glBindVertexArray(s.mergedVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.mergedVbo);
  FillBuffer(GL_ARRAY_BUFFER, s.mergedVertices.size() * sizeof(Vertex), s.mergedVertices.data(), s.mergedVboCap);
  FillBuffer(GL_ELEMENT_ARRAY_BUFFER, s.mergedIndices.size() * sizeof(std::uint32_t), s.mergedIndices.data(),
             s.mergedIboCap);
  glBindVertexArray(0);
}

// Points the instance attributes of the bound VAO at instance `index` of the instance buffer.
void PointInstances(std::size_t index) {
  glBindBuffer(GL_ARRAY_BUFFER, S().instanceVbo);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const std::size_t base = index * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, tint)));
}

// `first` is the items' first instance; `identity` the instance merged draws use.
void DrawList(const std::vector<Draw>& draws, std::size_t first, std::size_t identity, const FrameUniforms& fu) {
  State& s = S();
  const Material* current = nullptr;
  for (const Draw& d : draws) {
    if (d.material != current) {
      UseMeshProgram(*d.material, fu);
      current = d.material;
    }
    if (d.merged) {
      glBindVertexArray(s.mergedVao);
      PointInstances(identity);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<std::size_t>(d.firstIndex) * sizeof(std::uint32_t)), 1);
      ++s.stats.drawCalls;
      s.stats.triangles += static_cast<int>(d.indexCount / 3);
      continue;
    }
    // Meshes are uploaded when first drawn. This unbinds the vertex array, so it has to come
    // before the bind below.
    UploadMesh(*d.mesh);
    // An empty mesh would draw nothing, yet would still be counted as a call.
    if (d.mesh->indices.empty()) continue;
    glBindVertexArray(d.mesh->Gpu().vao);
    PointInstances(first + d.first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(d.count));
    ++s.stats.drawCalls;
    s.stats.triangles += static_cast<int>(d.mesh->TriangleCount() * d.count);
  }
  glBindVertexArray(0);
}

// Draws one triangle without vertex buffers: the empty vertex array has no attributes, so the
// vertex shader must derive the positions itself. Uniforms and textures have to be set beforehand.
void Fullscreen(Program& p) {
  glUseProgram(p.id);
  glBindVertexArray(S().emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++S().stats.drawCalls;
}

// Null means that no GetRT command has made this id since Init. A released target is still found,
// because release keeps it.
RenderTarget* Target(int id) {
  State& s = S();
  if (id == CommandBuffer::kCameraTarget) return &s.scene;
  auto it = s.temps.find(id);
  return it == s.temps.end() ? nullptr : &it->second;
}

// Runs a camera's command list between its passes. It switches off depth test, blending and
// culling for the full-screen copies, then binds the scene target and the depth test again for the
// drawing that follows. Blending and culling stay off, as each material sets its own.
void RunCommands(const CommandBuffer& cb) {
  State& s = S();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  for (const auto& cmd : cb.Commands()) {
    if (auto* g = std::get_if<CommandBuffer::GetRT>(&cmd)) {
      // A positive size is in pixels, zero is the full size and a negative one divides it: with a
      // full width of 540, -4 gives 135. The result is at least 1, so a huge divisor still makes a
      // usable texture.
      auto dim = [](int v, int full) { return v > 0 ? v : std::max(1, full / std::max(1, -v)); };
      MakeTarget(s.temps[g->id], dim(g->width, s.size.x), dim(g->height, s.size.y), false);
    } else if (auto* r = std::get_if<CommandBuffer::ReleaseRT>(&cmd)) {
      // Kept for reuse next frame: the same list asks for the same targets every frame.
      (void)r;
    } else if (auto* b = std::get_if<CommandBuffer::BlitCmd>(&cmd)) {
      RenderTarget* src = Target(b->src);
      RenderTarget* dst = Target(b->dst);
      // Reading a texture while drawing into it is undefined in GL, so the same target on both
      // sides is refused.
      if (!src || !dst || src == dst) {
        Log::Error(fmt::format(
            "CommandBuffer {}: blit {} -> {} needs two different existing targets; call GetTemporaryRT first",
            cb.Name(), b->src, b->dst));
        continue;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
      glViewport(0, 0, dst->w, dst->h);
      // Only the blur shader has its own program here. A blit with no material, or with any other
      // shader, uses the copy program.
      const bool blur = b->material && b->material->Shader() == ShaderKind::Blur;
      Program& p = blur ? s.blur : s.copy;
      glUseProgram(p.id);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, src->tex);
      glUniform1i(p.Loc("_MainTex"), 0);
      // The size of one source pixel in texture coordinates, so a shader can step to neighbouring
      // pixels; a source 270 wide gives 1/270.
      glUniform2f(p.Loc("u_texel"), 1.f / static_cast<float>(src->w), 1.f / static_cast<float>(src->h));
      glUniform4f(p.Loc("_Color"), 1, 1, 1, 1);
      // These defaults hold for a blit without a material, and also replace what an earlier blit
      // left in the program. The material's values then override them.
      glUniform4f(p.Loc("_BlurOffset"), 1, 0, 0, 0);
      if (b->material) SetMaterialUniforms(p, *b->material);
      Fullscreen(p);
    } else if (auto* t = std::get_if<CommandBuffer::GlobalTexture>(&cmd)) {
      // The camera target cannot be made global: later draws go into it, and would be sampling the
      // image they write.
      RenderTarget* rt = t->id == CommandBuffer::kCameraTarget ? nullptr : Target(t->id);
      if (!rt) {
        Log::Error(fmt::format("CommandBuffer {}: global texture {} needs a temporary target (id {} is not one)",
                               cb.Name(), t->name, t->id));
        continue;
      }
      RenderGlobals::SetTexture(t->name, rt->wrapper);
    } else if (auto* v = std::get_if<CommandBuffer::GlobalVector>(&cmd)) {
      RenderGlobals::SetVector(v->name, v->value);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
  glViewport(0, 0, s.size.x, s.size.y);
  glEnable(GL_DEPTH_TEST);
}

bool Visible(const GameObject* g, const Camera& cam) {
  return g->ActiveInHierarchy() && (cam.cullingMask & (1u << static_cast<unsigned>(g->Layer() & 31))) != 0;
}

// The six planes of a view-projection (inward normals), for sphere tests.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& vp) {
    // GLM stores columns, so after the transpose m[i] is row i of the matrix. Clip space keeps -w
    // <= x, y, z <= w; the row sums and differences below express those six limits as planes in
    // world space.
    const glm::mat4 m = glm::transpose(vp);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    // With normals of length 1 the plane value is a distance in world units and can be compared
    // with a sphere's radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  // A sphere is rejected when it lies wholly behind one plane: at distance -3, radius 2 is out and
  // radius 4 stays. Near the frustum's corners a sphere outside may still pass, which costs a draw
  // but never hides anything visible.
  bool Sees(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// Fills the item lists for one camera, sorts them and plans the draws. It issues no draw calls
// itself, so the benchmark and the batch plan share it with RenderFrame. Particle and trail meshes
// face the given camera and are built in place, so they must be drawn before the next camera is
// collected.
void Collect(const Camera& cam) {
  State& s = S();
  s.opaque.clear();
  s.transparent.clear();
  const glm::mat4 view = cam.ViewMatrix();
  const Frustum frustum(cam.ViewProjection());
  auto depthOf = [&](const glm::vec3& p) { return (view * glm::vec4(p, 1.f)).z; };
  for (MeshRenderer* r : MeshRenderer::All()) {
    if (!r->visible || !Visible(r->gameObject(), cam)) continue;
    const Mesh* mesh = r->RenderMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4& model = r->transform()->LocalToWorld();
    // Off-screen track pieces cost nothing: a bounding-sphere test against the view.
    const Bounds& b = mesh->CachedBounds();
    const glm::vec3 centre = glm::vec3(model * glm::vec4(b.Center(), 1.f));
    // The largest axis scale keeps the sphere around the mesh under uneven scaling: extents of
    // (1,1,1) with scale (1,3,1) give a radius of 1.73 * 3 = 5.2.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    if (!frustum.Sees(centre, glm::length(b.Extents()) * scale)) {
      ++s.stats.culled;
      continue;
    }
    const Material* mat = r->DrawMaterial().get();
    const glm::vec4 tint = mat->Tint(r->HasPropertyBlock() ? &r->PropertyBlock() : nullptr);
    ++s.stats.meshRenderers;
    // Any one of these sends an item to the depth-sorted list, including a tint that fades an
    // otherwise opaque material.
    const bool transparent =
        mat->renderQueue >= RenderQueue::Transparent || mat->blend != BlendMode::Opaque || tint.a < 0.999f;
    DrawItem d{mesh, mat, model, tint, depthOf(glm::vec3(model[3]))};
    (transparent ? s.transparent : s.opaque).push_back(d);
  }
  for (ParticleSystem* p : ParticleSystem::All()) {
    if (!Visible(p->gameObject(), cam) || p->ParticleCount() == 0) continue;
    s.stats.particles += p->ParticleCount();
    const Mesh& m = p->BuildMesh(cam);
    const Material* mat = (p->material ? p->material : DefaultParticleMaterial()).get();
    // The particle vertices are already in world space, hence the identity matrix. The whole
    // system sorts as one item, by the position of its object. Particles and trails skip the
    // frustum test.
    s.transparent.push_back({&m, mat, glm::mat4(1.f), mat->Tint(), depthOf(p->transform()->Position())});
  }
  for (TrailRenderer* t : TrailRenderer::All()) {
    if (!Visible(t->gameObject(), cam)) continue;
    const Mesh& m = t->BuildMesh(cam);
    if (m.indices.empty()) continue;
    // Created with the first trail that has no material and shared by all of them, so their items
    // can compare equal by material pointer.
    static const MaterialPtr trailMat = [] {
      auto mm = std::make_shared<Material>(ShaderKind::Particle, "Default-Trail");
      mm->blend = BlendMode::Additive;
      return mm;
    }();
    const Material* mat = (t->material ? t->material : trailMat).get();
    s.transparent.push_back({&m, mat, glm::mat4(1.f), mat->Tint(), depthOf(t->transform()->Position())});
  }
  for (TextMesh* t : TextMesh::All()) {
    if (!Visible(t->gameObject(), cam)) continue;
    const Mesh& m = t->GetMesh();
    if (m.indices.empty()) continue;
    const Material* mat = t->GetMaterial().get();
    s.transparent.push_back(
        {&m, mat, t->transform()->LocalToWorld(), mat->Tint(), depthOf(t->transform()->Position())});
  }
  // Queue first, then material, then mesh: this brings equal items together, which SplitRuns and
  // BuildDraws rely on. The pointer comparison serves grouping alone, so the order within a queue
  // may differ between program runs.
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  });
  // A stable order without the buffer std::stable_sort would allocate.
  for (std::size_t i = 0; i < s.transparent.size(); ++i) s.transparent[i].order = static_cast<std::uint32_t>(i);
  // The collection order settles equal depths, so overlapping items at one depth do not swap
  // places from frame to frame.
  std::sort(s.transparent.begin(), s.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  // Cleared here because the ranges stored in both draw lists point into these arrays.
  s.mergedVertices.clear();
  s.mergedIndices.clear();
  BuildDraws(s.opaque, true, s.opaqueDraws);
  BuildDraws(s.transparent, false, s.transparentDraws);
}

// Paints the sky with the depth test off, which in GL also stops depth writes. The depth buffer
// stays at its cleared value and the scene draws over the sky.
void DrawSky(const Camera& cam) {
  State& s = S();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(s.sky.id);
  glUniform4fv(s.sky.Loc("u_top"), 1, glm::value_ptr(cam.skyTopColor));
  glUniform4fv(s.sky.Loc("u_bottom"), 1, glm::value_ptr(cam.skyBottomColor));
  Fullscreen(s.sky);
  glEnable(GL_DEPTH_TEST);
}

// Lets listeners fill the 2D batch, adds the statistics on top and draws it all over the finished
// scene. The shown figures come from before this pass: the call count leaves out the interface
// itself, and the frame rate is that of earlier frames.
void DrawInterface() {
  State& s = S();
  Batch2D& b = Batch2D::Instance();
  Batch2D::OnDraw.Raise(b);
  if (Renderer::showStats) {
    std::string text = fmt::format("{:.0f} fps  {:.1f} ms\ndraw calls {}\nparticles {}", s.fps, s.frameMs,
                                   s.stats.drawCalls, s.stats.particles);
    if (Renderer::overlayExtras) text += "\n" + Renderer::overlayExtras();
    TextStyle st;
    st.size = 22.f;
    st.verticalAlign = TextVerticalAlign::Top;
    st.outlineWidth = 0.25f;
    const float h = 140.f;
    // The interface's y axis points up, so the panel hangs from the top edge: with a height of 960
    // its lower edge is at 960 - 140 - 8 = 812.
    b.DrawRect({8.f, static_cast<float>(s.size.y) - h - 8.f, 260.f, h}, {0.f, 0.f, 0.f, 0.55f});
    b.DrawText(text, {16.f, static_cast<float>(s.size.y) - h - 8.f, 250.f, h - 8.f}, st);
  }
  s.stats.uiElements = b.ElementCount();
  if (!b.Vertices().empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.ui.id);
    glUniform2f(s.ui.Loc("u_screen"), static_cast<float>(s.size.x), static_cast<float>(s.size.y));
    glUniform1i(s.ui.Loc("u_tex"), 0);
    glUniform1i(s.ui.Loc("u_font"), 1);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    const std::size_t vb = b.Vertices().size() * sizeof(Vertex2D), ib = b.Indices().size() * sizeof(std::uint32_t);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), b.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), b.Indices().data(), GL_STREAM_DRAW);
    s.uiVboCap = vb;
    s.uiIboCap = ib;
    for (const Draw2D& d : b.Draws()) {
      if (d.indexCount == 0) continue;
      // Scissor state carries over from draw to draw, so it is set or cleared for each one.
      if (d.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(d.clip.x), static_cast<GLint>(d.clip.y), static_cast<GLsizei>(d.clip.w),
                  static_cast<GLsizei>(d.clip.h));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      Bind(0, d.texture);
      Bind(1, d.fontAtlas);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::size_t>(d.firstIndex) * sizeof(std::uint32_t)));
      ++s.stats.drawCalls;
    }
    // A scissor left on would also cut the clear and the copy to the window that follow.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
  }
  // Emptied even when nothing was drawn, so the next frame starts with a fresh batch.
  b.Clear();
}

// Draws the queued lines for one camera. They are hidden behind nearer objects but write no depth.
// The queue is left as it is, so each camera draws the same lines; RenderFrame empties it after
// the last one.
void DrawLines(const FrameUniforms& fu) {
  State& s = S();
  if (s.lineData.empty()) return;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(s.lines.id);
  glUniformMatrix4fv(s.lines.Loc("u_viewProj"), 1, GL_FALSE, glm::value_ptr(fu.viewProj));
  glBindVertexArray(s.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.lineData.size() * sizeof(glm::vec3)), s.lineData.data(),
               GL_STREAM_DRAW);
  // Each vertex is a position and a colour, two vec3, so half the list size is the vertex count:
  // one line stores 4 entries and draws 2 vertices.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(s.lineData.size() / 2));
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++s.stats.drawCalls;
}

// Active cameras by rising depth, later ones drawing over earlier ones; equal depths keep their
// order. The result is a shared list that the next call refills, so do not call this while looping
// over it.
const std::vector<Camera*>& SortedCameras() {
  std::vector<Camera*>& cams = S().cameras;
  cams.clear();
  for (Camera* c : Camera::All())
    if (c->gameObject()->ActiveInHierarchy()) cams.push_back(c);
  // Stable by depth: insertion sort, as there are a handful and std::stable_sort would allocate.
  for (std::size_t i = 1; i < cams.size(); ++i)
    for (std::size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
  return cams;
}

}  // namespace

namespace detail {
// Deletes a mesh's GL objects only if they belong to the live context. After a Shutdown and Init
// the same numbers may name objects of somebody else, so those of an earlier context are left
// untouched.
void ReleaseMeshGpu(MeshGpu& g) {
  if (!S().active || g.context != S().context) return;
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  g = {};
}
// The same context check as for meshes, with the name and context passed by value.
void ReleaseTextureGpu(unsigned name, unsigned context) {
  if (S().active && context == S().context) glDeleteTextures(1, &name);
}
}  // namespace detail

// Returns null for a name that was never set; setting a name again replaces its value. Entries
// last until Clear, which Shutdown calls.
TexturePtr RenderGlobals::GetTexture(const std::string& name) {
  auto it = GlobalTextures().find(name);
  return it == GlobalTextures().end() ? nullptr : it->second;
}
glm::vec4 RenderGlobals::GetVector(const std::string& name, glm::vec4 fallback) {
  auto it = GlobalVectors().find(name);
  return it == GlobalVectors().end() ? fallback : it->second;
}
void RenderGlobals::SetTexture(const std::string& name, TexturePtr t) { GlobalTextures()[name] = std::move(t); }
void RenderGlobals::SetVector(const std::string& name, glm::vec4 v) { GlobalVectors()[name] = v; }
void RenderGlobals::Clear() {
  GlobalTextures().clear();
  GlobalVectors().clear();
}

// Builds the programs and buffers in the current GL context and makes the scene target at the
// stored size. A call while active changes nothing and returns true. On failure the renderer stays
// inactive, and RenderFrame and DrawLine then do nothing.
bool Renderer::Init(bool drawEveryFrame) {
  State& s = S();
  if (s.active) return true;
  // After a Shutdown these still hold names and locations of the previous context.
  for (Program& p : s.mesh) p = {};
  s.sky = s.copy = s.blur = s.ui = s.lines = {};
  bool ok = true;
  // Joined with &= so that the remaining programs are still built after a failure and the log
  // shows each broken one.
  ok &= Link(s.mesh[static_cast<int>(ShaderKind::Lit)], shaders::kMeshVs, shaders::kLitFs, "Lit");
  ok &= Link(s.mesh[static_cast<int>(ShaderKind::Unlit)], shaders::kMeshVs, shaders::kUnlitFs, "Unlit");
  ok &= Link(s.mesh[static_cast<int>(ShaderKind::Particle)], shaders::kMeshVs, shaders::kParticleFs, "Particle");
  ok &= Link(s.mesh[static_cast<int>(ShaderKind::Text)], shaders::kMeshVs, shaders::kTextFs, "Text");
  ok &= Link(s.sky, shaders::kFullscreenVs, shaders::kSkyFs, "Sky");
  ok &= Link(s.copy, shaders::kFullscreenVs, shaders::kCopyFs, "Copy");
  ok &= Link(s.blur, shaders::kFullscreenVs, shaders::kBlurFs, "Blur");
  ok &= Link(s.ui, shaders::kUiVs, shaders::kUiFs, "Interface");
  ok &= Link(s.lines, shaders::kLineVs, shaders::kLineFs, "Lines");
  if (!ok) {
    Log::Error("Renderer: built-in shaders did not build; the game runs without drawing. Check the GLES 3 driver");
    return false;
  }
  glGenVertexArrays(1, &s.emptyVao);
  glGenBuffers(1, &s.instanceVbo);
  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  const auto st = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  // Colours are four bytes, scaled by GL to 0..1: 255 reads as 1.0 in the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(Vertex2D, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, mode)));
  glBindVertexArray(0);
  glGenVertexArrays(1, &s.lineVao);
  glGenBuffers(1, &s.lineVbo);
  glBindVertexArray(s.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
  glEnableVertexAttribArray(0);
  // Position and colour alternate, so a vertex spans two vec3 and the colour begins one vec3 in.
  // DrawLine fills the list in this order.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec3), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec3), reinterpret_cast<void*>(sizeof(glm::vec3)));
  glBindVertexArray(0);
  s.active = true;
  // Has to come before anything is uploaded, since uploads are stamped with this number.
  ++s.context;
  // Room for a busy frame of the run, so the lists do not grow in the middle of play.
  s.opaque.reserve(4096);
  s.transparent.reserve(2048);
  s.runs.reserve(4096);
  s.opaqueDraws.reserve(2048);
  s.transparentDraws.reserve(2048);
  s.instances.reserve(6144);
  s.mergedVertices.reserve(1u << 16);
  s.mergedIndices.reserve(1u << 17);
  s.cameras.reserve(8);
  MakeTarget(s.scene, s.size.x, s.size.y, true);
  // The stored id keeps a second hook from being added, which would render each frame twice.
  if (drawEveryFrame && !s.hookId)
    s.hookId = Engine::Instance().AddHook(
        FramePhase::Render, [] { RenderFrame(); }, 1000);
  return true;
}

// Leaves the renderer ready for another Init, possibly in a new context. It makes no GL calls of
// its own, so the context may already be gone.
void Renderer::Shutdown() {
  State& s = S();
  if (!s.active) return;
  if (s.hookId) Engine::Instance().RemoveHook(s.hookId);
  s.hookId = 0;
  // Objects that outlive the context forget their GL names instead of deleting them.
  s.active = false;
  s.temps.clear();
  s.lineData.clear();
  // MakeTarget creates names only where they are 0; a kept name of the old context would be reused
  // in the new one.
  s.scene = {};
  s.sceneDepth = 0;
  s.instanceVbo = 0;
  // The new instance buffer starts without storage. A capacity kept from the old one would let
  // FillBuffer skip the allocation and write into nothing.
  s.instanceCapacity = 0;
  // The merged buffers are made when first needed, which UploadMerged recognises by a zero name.
  s.mergedVao = s.mergedVbo = s.mergedIbo = 0;
  s.mergedVboCap = s.mergedIboCap = 0;
  s.uiVboCap = s.uiIboCap = 0;
  RenderGlobals::Clear();
}

bool Renderer::Active() { return S().active; }

// Each side is at least 1 pixel, so a minimised window cannot ask for an empty target. Before Init
// the size is just stored and used there.
void Renderer::SetTargetSize(glm::ivec2 size) {
  State& s = S();
  s.size = glm::max(size, glm::ivec2(1));
  if (s.active) MakeTarget(s.scene, s.size.x, s.size.y, true);
}

void Renderer::SetPresentArea(glm::ivec2 offset, glm::ivec2 windowSize) {
  State& s = S();
  s.presentOffset = glm::max(offset, glm::ivec2(0));
  s.windowSize = glm::max(windowSize, glm::ivec2(0));
}

glm::ivec2 Renderer::TargetSize() { return S().size; }
const RenderStats& Renderer::Stats() { return S().stats; }

// Runs the CPU side of a frame for each camera without uploading or drawing, and does not need
// Init. The lists hold the last camera's items afterwards.
void Renderer::BuildFrameForBenchmark() {
  State& s = S();
  s.stats = {};
  for (Camera* cam : SortedCameras()) {
    Collect(*cam);
    s.instances.clear();
    for (const DrawItem& d : s.opaque) s.instances.push_back({d.model, d.tint});
  }
}

// Reports the draws that would be issued, in drawing order camera by camera, without drawing.
// Merged batches have a null mesh, and their count is the number of objects joined.
std::vector<MeshBatch> Renderer::PlanMeshBatches() {
  State& s = S();
  std::vector<MeshBatch> out;
  for (Camera* cam : SortedCameras()) {
    Collect(*cam);
    for (const auto* list : {&s.opaqueDraws, &s.transparentDraws})
      for (const Draw& d : *list)
        out.push_back({d.mesh, d.material, static_cast<int>(d.count), list == &s.transparentDraws, d.merged});
  }
  return out;
}

// Draws a whole frame: cameras in order, then the interface, then the copy to the window and a
// requested screenshot. For each camera the steps are clear, collect, upload, opaque draws,
// command buffers, transparent draws, lines and the last command buffers.
void Renderer::RenderFrame() {
  State& s = S();
  if (!s.active) return;
  const auto t0 = std::chrono::steady_clock::now();
  s.stats = {};
  MakeTarget(s.scene, s.size.x, s.size.y, true);
  // Bound explicitly, because MakeTarget binds nothing when the size is unchanged and the previous
  // frame ended on the window's framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
  glViewport(0, 0, s.size.x, s.size.y);
  // glClear respects the depth mask, and the last material drawn may have left it off; the depth
  // buffer would then keep its old contents. The camera clears below need it for the same reason.
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  for (Camera* cam : SortedCameras()) {
    ++s.stats.cameras;
    switch (cam->clearFlags) {
      case CameraClear::Sky:
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(*cam);
        break;
      case CameraClear::SolidColor:
        glDepthMask(GL_TRUE);
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, cam->backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::DepthOnly:
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::Nothing:
        break;
    }
    Collect(*cam);
    const FrameUniforms fu{cam->ViewProjection(), cam->transform()->Position()};
    UploadInstances();
    UploadMerged();
    // UploadInstances puts the identity instance right after all items, so this sum is its index;
    // both must change together.
    const std::size_t identity = s.opaque.size() + s.transparent.size();
    DrawList(s.opaqueDraws, 0, identity, fu);
    for (auto& cb : cam->CommandBuffers(CameraEvent::BeforeTransparent)) RunCommands(*cb);
    DrawList(s.transparentDraws, s.opaque.size(), identity, fu);
    DrawLines(fu);
    for (auto& cb : cam->CommandBuffers(CameraEvent::AfterEverything)) RunCommands(*cb);
  }
  // Only now, after each camera has drawn them.
  s.lineData.clear();
  glDepthMask(GL_TRUE);
  DrawInterface();
  // Present: copy the finished image to the window's framebuffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const glm::ivec2 o = s.presentOffset;
  if (s.windowSize.x > 0 && s.windowSize != s.size) {
    // The bars beside a letterboxed image, and whatever an older, larger frame left there.
    glViewport(0, 0, s.windowSize.x, s.windowSize.y);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The image is copied at its own size, not scaled: a 540x960 target at offset (370, 0) fills x
  // from 370 to 910 of the window.
  glBlitFramebuffer(0, 0, s.size.x, s.size.y, o.x, o.y, o.x + s.size.x, o.y + s.size.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!s.screenshotPath.empty()) {
    // The path is taken out before writing, so a failed screenshot is not tried again each frame.
    const std::string path = std::exchange(s.screenshotPath, {});
    if (WritePng(path)) Log::Info("Screenshot written to " + path);
  }
  const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ++s.fpsFrames;
  s.fpsTimer += Time::UnscaledDeltaTime();
  // The rate is averaged over at least half a second to keep the display steady: 30 frames in 0.5
  // s show as 60.
  if (s.fpsTimer >= 0.5) {
    s.fps = static_cast<float>(s.fpsFrames / s.fpsTimer);
    s.fpsTimer = 0.0;
    s.fpsFrames = 0;
  }
  // CPU time spent in this function; the GPU may still be working on the frame.
  s.frameMs = ms;
}

// Queues a world-space line for the next rendered frame. It has to be called again each frame to
// stay visible.
void Renderer::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& color) {
  State& s = S();
  // Headless nobody draws them; do not let them pile up.
  if (!s.active) return;
  s.lineData.insert(s.lineData.end(), {from, color, to, color});
}

std::size_t Renderer::PendingLineCount() { return S().lineData.size() / 4; }  // two vertices of two vec3

// Stores the path for the end of the next RenderFrame. A second request before then replaces the
// first, and an empty path is refused.
bool Renderer::RequestScreenshot(const std::string& path) {
  if (path.empty()) return false;
  S().screenshotPath = path;
  return true;
}

// Returns the scene target as RGBA rows from top to bottom, or an empty vector and zero sizes when
// the renderer is inactive. It waits for the GPU to finish the image, so it is slow, and it leaves
// the window's framebuffer bound.
std::vector<unsigned char> Renderer::ReadPixels(int& width, int& height) {
  State& s = S();
  width = height = 0;
  if (!s.active || !s.scene.fbo) return {};
  width = s.size.x;
  height = s.size.y;
  std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows start at the bottom; images start at the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> tmp(row);
  // Rows are swapped in pairs from the outside in; with a height of 5, rows 0 and 4 and rows 1 and
  // 3 change places and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = px.data() + static_cast<std::size_t>(y) * row;
    unsigned char* b = px.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return px;
}

// Writes the last rendered image. It reads the offscreen target and not the window, so the bars
// around a letterboxed image are not in it.
bool Renderer::WritePng(const std::string& path) {
  int w = 0, h = 0;
  std::vector<unsigned char> px = ReadPixels(w, h);
  if (px.empty()) {
    Log::Error("Renderer: no frame to write to " + path + "; screenshots need a window or the offscreen driver");
    return false;
  }
  // Alpha is the fourth byte of each pixel, hence the start at 3. Blending can leave lower values
  // there, which an image viewer would show as see-through.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window shows it opaque
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::Error("Renderer: cannot write screenshot " + path + "; check the folder exists and is writable");
    return false;
  }
  return true;
}

}  // namespace engine
