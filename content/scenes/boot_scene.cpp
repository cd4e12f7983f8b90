/*
 * Builds the first screen: a title, a caption and a progress bar that a LoadingScreen component
 * fills. BuildLoadingView makes the visuals and returns the bar's fill image, the one part that
 * must change later. BuildBootScene then wires that image, the analytics object and, if the
 * session asks for it, the warm-up's progress into the screen. The session's headless flag leaves
 * out the ad overlay and the wait for the warm-up.
 */
#include "content/scenes/boot_scene.h"

#include "content/scenes/register_scenes.h"
#include "content/scenes/warm_up.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/boot/loading_screen.h"
#include "game/core/extension_methods.h"
#include "game/core/frame_rate.h"
#include "game/sdk/ad_overlay.h"

namespace content {
namespace {

using engine::ui::Anchor;

// Returns the RectTransform because callers place the element first; they reach its object through
// gameObject() to add an image or text.
engine::ui::RectTransform* Element(const char* name, engine::GameObject* parent) {
  return engine::GameObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
}

// Sky gradient stand-in, a rounded-looking bar with a dark back and an orange fill, and a caption.
engine::ui::Image* BuildLoadingView(engine::GameObject* canvas) {
  auto* bg = Element("Background", canvas);
  bg->Stretch();
  bg->gameObject()->AddComponent<engine::ui::Image>()->SetColor({0.55f, 0.78f, 0.95f, 1.f});

  auto* title = Element("Title", canvas);
  title->Place(Anchor::MiddleCenter, {0.f, 260.f}, {1000.f, 220.f});
  auto* t = title->gameObject()->AddComponent<engine::ui::Text>();
  t->SetText("BULK RUN");
  t->SetFontSize(150.f);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor({1.f, 1.f, 1.f, 1.f});
  t->SetOutline({0.12f, 0.1f, 0.2f, 1.f}, 8.f);

  auto* back = Element("BarBack", canvas);
  back->Place(Anchor::LowerCenter, {0.f, 360.f}, {760.f, 64.f});
  back->gameObject()->AddComponent<engine::ui::Image>()->SetColor({0.12f, 0.1f, 0.2f, 0.85f});
  auto* fillRect = Element("BarFill", back->gameObject());
  // An inset of 8 on each side leaves the dark back visible as a rim: the 760 by 64 bar gets a 744
  // by 48 fill.
  fillRect->Stretch({8.f, 8.f, 8.f, 8.f});
  auto* fill = fillRect->gameObject()->AddComponent<engine::ui::Image>();
  fill->SetColor({1.f, 0.55f, 0.12f, 1.f});
  // Progress reveals the image from the left through its fill amount, so the rectangle itself
  // never has to be resized. It starts at zero, an empty bar.
  fill->SetType(engine::ui::ImageType::Filled);
  fill->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::ui::FillOrigin::Left);
  fill->SetFillAmount(0.f);

  auto* caption = Element("Caption", canvas);
  caption->Place(Anchor::LowerCenter, {0.f, 450.f}, {760.f, 80.f});
  auto* c = caption->gameObject()->AddComponent<engine::ui::Text>();
  c->SetText(game::ExtensionMethods::Translate("加载中…", "loading"));
  c->SetFontSize(48.f);
  c->SetAlignment(Anchor::MiddleCenter);
  c->SetColor({1.f, 1.f, 1.f, 1.f});
  c->SetOutline({0.12f, 0.1f, 0.2f, 1.f}, 4.f);
  return fill;
}

}  // namespace

void BuildBootScene() {
  // Roots of their own: only roots can outlive the scene.
  engine::GameObject* analytics = engine::GameObject::Create("Analytics");
  if (!Session().headless) {
    engine::GameObject* overlay = engine::GameObject::Create("AdOverlay");
    overlay->AddComponent<game::AdOverlay>();
    overlay->DontDestroyOnLoad();
  }
  engine::GameObject* root = engine::GameObject::Create("Boot");
  root->AddComponent<game::FrameRate>();
  engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas", root);
  canvas->AddComponent<engine::ui::Canvas>();
  auto* screen = canvas->AddComponent<game::LoadingScreen>();
  screen->anlaytics = analytics;
  screen->loading = BuildLoadingView(canvas);
  // Warm-up starts before its progress function is handed over. The screen gets the function
  // itself, not a value, so it can ask again as work goes on. A headless run still warms up and
  // can read the progress, but is told not to wait for it.
  if (Session().warmUp) {
    WarmUp::Start();
    screen->warmUp = &WarmUp::Progress;
    screen->waitForWarmUp = !Session().headless;
  }
}

}  // namespace content
