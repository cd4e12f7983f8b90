#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/input/input.h"
#include "engine/render/batch2d.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/offscreen_gl.h"

// Mesa's drivers keep a few allocations until the process ends and are unloaded before the leak
// check runs, so their frames cannot be named or suppressed one by one. Leaks of our own code are
// caught by the logic tests, which run the same code paths without a context.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace engine {
namespace {

using testing_support::Rgb;

// One offscreen window and context for the whole binary; each test builds its own scene.
class RenderTest : public testing_support::EngineTest {
 protected:
  static void SetUpTestSuite() { testing_support::OffscreenGl::Open(); }
  static void TearDownTestSuite() { testing_support::OffscreenGl::Close(); }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(testing_support::OffscreenGl::Window(), nullptr);
    size_ = testing_support::OffscreenGl::Bind();
  }
  // pitch > 0 looks down from above the box, keeping it at the centre of the view.
  Camera* MakeCamera(float pitch = 0.f) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->GetTransform().SetPosition({0, 1 + 6.f * std::tan(glm::radians(pitch)), -6});
    go->GetTransform().SetRotation(QuatFromEuler({pitch, 0, 0}));
    auto* cam = go->AddComponent<Camera>();
    cam->skyTopColor = {0.2f, 0.4f, 0.9f, 1};
    cam->skyBottomColor = {0.95f, 0.75f, 0.55f, 1};
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(QuatFromEuler({30, -20, 0}));
    sun->AddComponent<Light>();
    return cam;
  }
  void Render() {
    Frames(1);
    pixels_ = Renderer::ReadPixels(w_, h_);
    ASSERT_EQ(w_, size_.x);
  }
  // x, y from the bottom-left, like screen positions.
  Rgb At(int x, int y) const {
    return testing_support::OffscreenGl::At(pixels_, w_, h_, x, y);
  }
  static void ExpectNear(Rgb got, glm::vec3 want, int tolerance = 12) {
    EXPECT_NEAR(got.r, want.r * 255.f, tolerance);
    EXPECT_NEAR(got.g, want.g * 255.f, tolerance);
    EXPECT_NEAR(got.b, want.b * 255.f, tolerance);
  }

  glm::ivec2 size_{0};
  std::vector<unsigned char> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(RenderTest, SkyLitBoxSpriteAndChineseText) {
  MakeCamera(30.f);
  auto red = std::make_shared<Material>(ShaderKind::Lit, "Red");
  red->SetColor("_Color", {0.6f, 0.1f, 0.07f, 1});
  GameObject::Create("Box")
      ->AddComponent<MeshRenderer>(meshes::Box({2, 2, 2}), red)
      ->transform()
      ->SetPosition({0, 1, 0});

  auto tex = std::make_shared<Texture>("Atlas", 8, 8);
  tex->Fill({0.1f, 0.8f, 0.2f, 1});
  const Sprite sprite{tex, {0, 0, 1, 1}, {0, 0, 0, 0}, {8, 8}};
  const Rect textRect{0, static_cast<float>(size_.y) - 90.f, static_cast<float>(size_.x), 60.f};
  auto ui = Batch2D::OnDraw.Subscribe([&](Batch2D& b) {
    b.DrawSprite(sprite, {10, 10, 40, 40});
    b.DrawText("你好，世界", textRect, {.size = 40, .color = {1, 1, 1, 1}, .align = TextAlign::Center});
  });
  Render();

  ExpectNear(At(5, h_ - 1), {0.2f, 0.4f, 0.9f});
  ExpectNear(At(w_ - 5, 0), {0.95f, 0.75f, 0.55f});
  const Rgb box = At(w_ / 2, h_ / 2);
  EXPECT_GT(box.r, 120);
  EXPECT_LT(box.g, box.r / 2);
  EXPECT_LT(box.b, box.r / 2);
  // Seen from a little above: the top face takes the light differently from the front.
  int topY = h_ / 2;
  while (topY < h_ - 1 && At(w_ / 2, topY + 1).r > At(w_ / 2, topY + 1).b) ++topY;
  const Rgb top = At(w_ / 2, topY - 2);
  EXPECT_GT(std::abs(top.r - box.r), 10) << "faces of a lit box differ in brightness";
  if (const char* dump = std::getenv("BULKRUN_GLTEST_DUMP")) Renderer::WritePng(dump);
  ExpectNear(At(30, 30), {0.1f, 0.8f, 0.2f});

  int white = 0, sky = 0;
  for (int y = static_cast<int>(textRect.y); y < static_cast<int>(textRect.y + textRect.h); ++y)
    for (int x = 0; x < w_; ++x) {
      const Rgb p = At(x, y);
      if (p.r > 235 && p.g > 235 && p.b > 235)
        ++white;
      else if (p.b > p.r)
        ++sky;
    }
  EXPECT_GT(white, 300) << "glyph pixels";
  EXPECT_GT(sky, white) << "glyphs have holes and gaps, not a filled bar";
}

TEST_F(RenderTest, TransparentObjectsBlendAndFogTintsTheFar) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  auto white = std::make_shared<Material>(ShaderKind::Unlit, "White");
  GameObject::Create("Back")
      ->AddComponent<MeshRenderer>(meshes::Plane(40, 40), white)
      ->transform()
      ->SetLocalEulerAngles({-90, 0, 0});
  auto glass = MakeTransparent(std::make_shared<Material>(ShaderKind::Unlit, "Glass"));
  glass->SetColor("_Color", {0, 0, 1, 1});
  glass->SetFloat("_Alpha", 0.5f);
  GameObject* pane = GameObject::Create("Pane");
  pane->AddComponent<MeshRenderer>(meshes::Box({1, 1, 0.1f}), glass);
  pane->GetTransform().SetPosition({0, 1, -2});
  Render();
  // Half blue over white.
  ExpectNear(At(w_ / 2, h_ / 2), {0.5f, 0.5f, 1.f}, 16);

  RenderSettings::Current().fog = true;
  RenderSettings::Current().fogColor = {1, 0, 0, 1};
  RenderSettings::Current().fogStartDistance = 0.f;
  RenderSettings::Current().fogEndDistance = 1.f;
  Render();
  RenderSettings::Current() = RenderSettings{};
  const Rgb far = At(5, h_ / 2);
  EXPECT_GT(far.r, 240);
  EXPECT_LT(far.g, 20);
}

TEST_F(RenderTest, ThousandsOfRenderersBatchIntoFewDrawCalls) {
  MakeCamera();
  auto a = std::make_shared<Material>(ShaderKind::Lit, "A");
  auto b = std::make_shared<Material>(ShaderKind::Lit, "B");
  MeshPtr cube = meshes::Box({0.1f, 0.1f, 0.1f}), ball = meshes::Sphere(0.05f, 8, 6);
  for (int i = 0; i < 2000; ++i) {
    auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>(i % 2 ? cube : ball, i % 3 ? a : b);
    r->PropertyBlock().SetColor("_Color", {static_cast<float>(i % 7) / 7.f, 0.5f, 0.5f, 1});
    r->transform()->SetPosition({static_cast<float>(i % 40) * 0.1f - 2.f, static_cast<float>(i / 40) * 0.05f, 2});
  }
  for (int i = 0; i < 50; ++i)  // behind the camera
    GameObject::Create("Behind")->AddComponent<MeshRenderer>(cube, a)->transform()->SetPosition({0, 1, -20});
  Render();
  EXPECT_EQ(Renderer::Stats().meshRenderers, 2000);
  EXPECT_EQ(Renderer::Stats().culled, 50);
  EXPECT_LE(Renderer::Stats().drawCalls, 6) << "sky + 4 (mesh, material) runs";
}

// A crowd of small parts, turned, stretched and tinted one by one, and panes of one glass
// overlapping back to front: joined into world space they must draw the picture they drew apart.
TEST_F(RenderTest, MergedSmallMeshesDrawTheSamePictureInFewerCalls) {
  MakeCamera(30.f);
  RenderSettings::Current().fog = true;
  RenderSettings::Current().fogColor = {0.8f, 0.8f, 0.9f, 1};
  RenderSettings::Current().fogStartDistance = 4.f;
  RenderSettings::Current().fogEndDistance = 12.f;
  auto solid = std::make_shared<Material>(ShaderKind::Lit, "Solid");
  const MeshPtr parts[] = {meshes::Box({0.4f, 0.3f, 0.2f}), meshes::Sphere(0.2f, 10, 8),
                           meshes::Capsule(0.1f, 0.5f, 8, 2), meshes::Cone(0.2f, 0.4f, 8),
                           meshes::RoundedBox({0.3f, 0.3f, 0.3f}, 0.05f, 2)};
  std::vector<MeshRenderer*> drawn;
  for (int i = 0; i < 40; ++i) {
    const float fi = static_cast<float>(i);
    auto* r = GameObject::Create("Part")->AddComponent<MeshRenderer>(parts[i % 5], solid);
    r->transform()->SetPosition({std::fmod(fi * 0.37f, 3.f) - 1.5f, std::fmod(fi * 0.23f, 2.f), std::fmod(fi * 0.61f, 4.f)});
    r->transform()->SetRotation(QuatFromEuler({fi * 37.f, fi * 53.f, fi * 11.f}));
    r->transform()->SetLocalScale({0.6f + static_cast<float>(i % 3) * 0.4f, 1.f, 0.7f + static_cast<float>(i % 2) * 0.6f});
    r->PropertyBlock().SetColor("_Color", {0.3f + 0.1f * static_cast<float>(i % 7), 0.9f - 0.1f * static_cast<float>(i % 5), 0.5f, 1});
    drawn.push_back(r);
  }
  // Too big to join: drawn on its own, under the crowd.
  MeshPtr floor = meshes::Plane(8, 8, 60);
  ASSERT_GT(floor->vertices.size(), 2048u);
  drawn.push_back(GameObject::Create("Floor")->AddComponent<MeshRenderer>(floor, solid));
  auto glass = MakeTransparent(std::make_shared<Material>(ShaderKind::Lit, "Glass"));
  const glm::vec4 tints[] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.5f}};
  for (int i = 0; i < 3; ++i) {
    auto* r = GameObject::Create("Pane")->AddComponent<MeshRenderer>(meshes::Box({1.2f, 1.2f, 0.05f}), glass);
    r->transform()->SetPosition({0.3f * static_cast<float>(i) - 0.3f, 1.f, -1.f - static_cast<float>(i)});
    r->PropertyBlock().SetColor("_Color", tints[i]);
    drawn.push_back(r);
  }

  Renderer::mergeSmallMeshes = false;
  Render();
  const std::vector<unsigned char> apart = pixels_;
  const int apartCalls = Renderer::Stats().drawCalls;
  Renderer::mergeSmallMeshes = true;
  Render();
  const int mergedCalls = Renderer::Stats().drawCalls;
  for (MeshRenderer* r : drawn) r->visible = false;
  Render();
  const std::vector<unsigned char> empty = pixels_;
  for (MeshRenderer* r : drawn) r->visible = true;
  Render();  // merged again, for the comparison below
  RenderSettings::Current() = RenderSettings{};
  ASSERT_EQ(apart.size(), pixels_.size());

  int covered = 0, differ = 0, worst = 0;
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    int d = 0, e = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      d = std::max(d, std::abs(apart[i + c] - pixels_[i + c]));
      e = std::max(e, std::abs(apart[i + c] - empty[i + c]));
    }
    covered += e > 8 ? 1 : 0;
    differ += d > 3 ? 1 : 0;
    worst = std::max(worst, d);
  }
  const int total = static_cast<int>(pixels_.size() / 4);
  EXPECT_GT(covered, total / 3) << "the scene covers much of the view";
  // Rounding may move an edge pixel; a wrong matrix, normal, tint or order changes whole areas.
  EXPECT_LE(differ, total / 500) << "worst channel difference " << worst;
  EXPECT_EQ(apartCalls, 1 + 5 + 1 + 3) << "sky, five parts, the floor, three panes";
  EXPECT_EQ(mergedCalls, 1 + 1 + 1 + 1) << "sky, the joined parts, the floor, the joined panes";
}

TEST_F(RenderTest, CommandListBlursTheSceneIntoAGlobalTexture) {
  Camera* cam = MakeCamera();
  auto blurH = std::make_shared<Material>(ShaderKind::Blur, "BlurH");
  blurH->SetVector("_BlurOffset", {1, 0, 0, 0});
  auto blurV = std::make_shared<Material>(ShaderKind::Blur, "BlurV");
  blurV->SetVector("_BlurOffset", {0, 1, 0, 0});
  auto cb = std::make_shared<CommandBuffer>("Blur");
  cb->GetTemporaryRT(1, -4, -4);
  cb->GetTemporaryRT(2, -4, -4);
  cb->Blit(CommandBuffer::kCameraTarget, 1);
  cb->Blit(1, 2, blurH);
  cb->Blit(2, 1, blurV);
  cb->SetGlobalTexture("_BlurTex", 1);
  cb->Blit(5, 1);  // a target nobody made
  cam->AddCommandBuffer(CameraEvent::BeforeTransparent, cb);
  auto ui = Batch2D::OnDraw.Subscribe([&](Batch2D& b) {
    if (TexturePtr t = RenderGlobals::GetTexture("_BlurTex"))
      b.DrawSprite({t, {0, 1, 1, 0}}, {0, 0, static_cast<float>(size_.x), static_cast<float>(size_.y)});
  });
  Render();
  ASSERT_NE(RenderGlobals::GetTexture("_BlurTex"), nullptr);
  EXPECT_EQ(RenderGlobals::GetTexture("_BlurTex")->Width(), size_.x / 4);
  EXPECT_TRUE(Logged(LogType::Error, "CommandBuffer Blur: blit 5 -> 1"));
  // The backdrop covers the screen with the blurred sky: still a top-to-bottom gradient.
  const Rgb top = At(w_ / 2, h_ - 2), bottom = At(w_ / 2, 1);
  EXPECT_GT(top.b, bottom.b);
  EXPECT_GT(bottom.r, top.r);
}

TEST_F(RenderTest, ParticlesTrailsAndTextMeshesDraw) {
  MakeCamera();
  GameObject* fx = GameObject::Create("Burst");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;
  ps->startSpeed = {0, 0};
  ps->startSize = {1.5f, 1.5f};
  ps->startColorMin = ps->startColorMax = {1, 1, 0, 1};
  ps->Emit(20);
  GameObject* board = GameObject::Create("Board");
  board->GetTransform().SetPosition({0, 3, 0});
  auto* text = board->AddComponent<TextMesh>();
  text->SetText("X1.5");
  text->SetColor({1, 1, 1, 1});
  Render();
  EXPECT_EQ(Renderer::Stats().particles, 20);
  const Rgb centre = At(w_ / 2, static_cast<int>(0.41f * static_cast<float>(h_)));
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.b, 120);
}

TEST_F(RenderTest, InterfaceCanvasesDrawThroughTheBatcher) {
  MakeCamera();
  UiRenderer::Install();
  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<ui::Canvas>();
  GameObject* panel = GameObject::Create("Panel", canvasObj);
  panel->AddComponent<ui::RectTransform>()->Place(ui::Anchor::LowerLeft, {60, 60}, {300, 200});
  auto* img = panel->AddComponent<ui::Image>();
  img->SetSprite("White");
  img->SetColor({0.9f, 0.1f, 0.8f, 1});
  GameObject* label = GameObject::Create("Label", canvasObj);
  label->AddComponent<ui::RectTransform>()->Place(ui::Anchor::MiddleCenter, {0, 0}, {900, 200});
  auto* text = label->AddComponent<ui::Text>();
  text->SetText("关卡 12");
  text->SetFontSize(120);
  text->SetAlignment(ui::Anchor::MiddleCenter);
  text->SetColor({1, 1, 1, 1});
  Render();
  UiRenderer::Uninstall();
  // The canvas is 1080 x 1920 reference pixels scaled to the window.
  const float k = static_cast<float>(w_) / 1080.f;
  ExpectNear(At(static_cast<int>(200 * k), static_cast<int>(150 * k)), {0.9f, 0.1f, 0.8f});
  int white = 0;
  for (int y = h_ / 2 - static_cast<int>(80 * k); y < h_ / 2 + static_cast<int>(80 * k); ++y)
    for (int x = 0; x < w_; ++x)
      if (const Rgb p = At(x, y); p.r > 235 && p.g > 235 && p.b > 235) ++white;
  EXPECT_GT(white, 200);
  EXPECT_LE(Renderer::Stats().drawCalls, 4) << "sky, then one batch for the panel and the text";
}

TEST_F(RenderTest, ARestartedRendererRebuildsWhatItNeeds) {
  MakeCamera();
  auto red = std::make_shared<Material>(ShaderKind::Unlit, "Red");
  red->SetColor("_Color", {1, 0, 0, 1});
  GameObject::Create("Box")
      ->AddComponent<MeshRenderer>(meshes::Box({2, 2, 2}), red)
      ->transform()
      ->SetPosition({0, 1, 0});
  Render();
  ExpectNear(At(w_ / 2, h_ / 2), {1, 0, 0});
  Renderer::Shutdown();
  ASSERT_TRUE(Renderer::Init());
  Renderer::SetTargetSize(size_);
  Render();
  ExpectNear(At(w_ / 2, h_ / 2), {1, 0, 0});
  EXPECT_FALSE(Logged(LogType::Error, "Renderer"));
}

TEST_F(RenderTest, StatsOverlayShowsOnTopLeft) {
  MakeCamera();
  Renderer::overlayExtras = [] { return std::string("bodies 3"); };
  Renderer::showStats = true;
  Render();
  Renderer::showStats = false;
  Renderer::overlayExtras = nullptr;
  // A dimmed panel over the sky with light text on it.
  int light = 0, dim = 0;
  for (int y = h_ - 100; y < h_ - 12; ++y)
    for (int x = 10; x < 120; ++x) {
      const Rgb p = At(x, y);
      if (p.r > 200 && p.g > 200) ++light;
      if (p.b < 140) ++dim;
    }
  EXPECT_GT(light, 50);
  EXPECT_GT(dim, 2000);
}

TEST_F(RenderTest, DebugLinesDrawForOneFrame) {
  MakeCamera();
  Renderer::DrawLine({-5, 1, 0}, {5, 1, 0}, {0, 1, 0});
  EXPECT_EQ(Renderer::PendingLineCount(), 1u);
  Render();
  EXPECT_EQ(Renderer::PendingLineCount(), 0u);
  bool green = false;
  for (int dy = -1; dy <= 1; ++dy)
    if (const Rgb p = At(w_ / 2, h_ / 2 + dy); p.g > 240 && p.r < 20 && p.b < 20) green = true;
  EXPECT_TRUE(green);
  Render();
  const Rgb after = At(w_ / 2, h_ / 2);
  EXPECT_FALSE(after.g > 240 && after.r < 20) << "gone the next frame";
}

TEST_F(RenderTest, ScreenshotWritesAPng) {
  MakeCamera();
  const std::string path = 
      (std::filesystem::temp_directory_path() / ("bulkrun_gltest_shot_" + std::to_string(::getpid()) + ".png")).string();
  std::filesystem::remove(path);
  Renderer::RequestScreenshot(path);
  Render();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
