/*
 * Photographs each hero's model once and stores the picture as a round sprite under the name the
 * hero's card uses. Start launches the Shoot routine, which waits for a loaded level or an open
 * shop and then walks the character pages, taking at most one picture a frame. ShootOne switches
 * off the scene's cameras and canvases, renders the hero in a temporary studio, reads the frame
 * back and restores the scene. CutDisc turns that frame into the disc, and rendered_ remembers the
 * names already done.
 */
#include "content/ui/hero_portraits.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/progression/hero_catalog.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_atlas.h"
#include "game/level/level_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/ui/popups/heroes_popup_preview.h"

namespace content {
namespace {

// Far from the track and the shop's stage, so nothing else stands in the picture.
constexpr glm::vec3 kStudio{0.f, -1000.f, 0.f};
// The part of the hero the card shows: head and shoulders, in the model's own units.
constexpr float kBustCentreY = 1.68f;
// With the centre at 1.68, the picture spans heights from 1.14 to 2.22.
constexpr float kBustHalfHeight = 0.54f;
constexpr float kFieldOfView = 30.f;

}  // namespace

// Scales the frame's central square down to size by size RGBA pixels and fades everything outside
// the inscribed circle to transparent.
std::vector<std::uint8_t> HeroPortraitStudio::CutDisc(const std::vector<std::uint8_t>& frame, int width, int height,
                                                      int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size * size * 4), 0);
  // A missing or short frame gives a fully transparent picture, so the caller needs no separate
  // error path.
  if (width <= 0 || height <= 0 || size <= 0 || frame.size() < static_cast<std::size_t>(width * height * 4)) return out;
  const int side = std::min(width, height);
  const int x0 = (width - side) / 2, y0 = (height - side) / 2;
  // Frame pixels per portrait pixel. A 1280 by 720 frame has side 720 and x0 280; at size 240 the
  // step is 3, so portrait column 0 averages frame columns 280 to 282.
  const float step = static_cast<float>(side) / static_cast<float>(size);
  const float r = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // A box filter over the frame pixels this portrait pixel covers.
      const int fx0 = x0 + static_cast<int>(static_cast<float>(x) * step);
      const int fy0 = y0 + static_cast<int>(static_cast<float>(y) * step);
      // Covers at least one frame pixel. With a step of 0.5, both edges of column 0 truncate to 0
      // and the box would otherwise be empty.
      const int fx1 = std::max(fx0 + 1, x0 + static_cast<int>(static_cast<float>(x + 1) * step));
      const int fy1 = std::max(fy0 + 1, y0 + static_cast<int>(static_cast<float>(y + 1) * step));
      glm::vec4 sum{0.f};
      int n = 0;
      for (int fy = fy0; fy < std::min(fy1, height); ++fy)
        for (int fx = fx0; fx < std::min(fx1, width); ++fx) {
          const std::uint8_t* p = &frame[static_cast<std::size_t>((fy * width + fx) * 4)];
          sum += glm::vec4(p[0], p[1], p[2], 255.f);
          ++n;
        }
      if (n == 0) continue;
      sum /= static_cast<float>(n);
      const float d = glm::length(glm::vec2(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r));
      // Gives a one-pixel soft rim. At size 100, r is 50: pixels within 48.5 of the centre are
      // opaque and those from 49.5 outwards are clear. The frame's own alpha is never used.
      const float cover = std::clamp(r - 0.5f - d, 0.f, 1.f);
      std::uint8_t* o = &out[static_cast<std::size_t>((y * size + x) * 4)];
      o[0] = static_cast<std::uint8_t>(sum.r);
      o[1] = static_cast<std::uint8_t>(sum.g);
      o[2] = static_cast<std::uint8_t>(sum.b);
      o[3] = static_cast<std::uint8_t>(255.f * cover);
    }
  return out;
}

void HeroPortraitStudio::OnEnable() {
  // The flag is never cleared, so one loaded level is enough even if the component is disabled
  // afterwards.
  levelSub_ = game::LevelManager::OnLevelLoaded.Subscribe([this] { levelReady_ = true; });
}

// The subscription captures this, so it must not outlive the enabled period.
void HeroPortraitStudio::OnDisable() { levelSub_.Reset(); }

void HeroPortraitStudio::Start() {
  if (!engine::Renderer::Active()) return;
  if (!game::UpgradeManager::Instance()) {
    engine::Log::Warning("HeroPortraitStudio: no UpgradeManager in the scene; the hero cards keep their discs");
    return;
  }
  StartRoutine(Shoot());
}

engine::Routine HeroPortraitStudio::Shoot() {
  // Whichever comes first starts the shoot. If no shop is set, only the level can.
  co_await engine::Until([this] {
    const engine::GameObject* window = shop.Get();
    return levelReady_ || (window && window->ActiveInHierarchy());
  });
  // Becomes true after the first picture, so the wait for a new frame falls between pictures and
  // not before the first one.
  bool shot = false;
  // The pages are read afresh each frame: a pointer into them is not kept across frames.
  for (std::size_t i = 0;; ++i) {
    const game::UpgradeManager* upgrades = game::UpgradeManager::Instance();
    if (!upgrades) co_return;
    const game::CharConfig* next = nullptr;
    // Counts heroes across all pages as one list. With two pages of three, i = 4 picks the second
    // hero of the second page; i = 6 matches nothing and ends the loop.
    std::size_t n = 0;
    for (const auto& page : upgrades->PlayerCharPages())
      for (const auto& cfg : page.playerChars)
        if (n++ == i) next = &cfg;
    if (!next) break;
    // Skipped heroes cost no frame. The check goes by sprite name, so heroes that share a name get
    // one picture.
    if (!next->playerCharUI || next->charUISprite.empty() || rendered_.count(next->charUISprite)) continue;
    if (shot) co_await engine::NextFrame();
    ShootOne(*next);
    shot = true;
  }
  if (shot) engine::Trace::Emit("hero_portraits", {{"rendered", Rendered()}, {"size", kPortraitSize}});
}

void HeroPortraitStudio::ShootOne(const game::CharConfig& cfg) {
  // Only the studio draws: the scene's cameras and interfaces step aside for the shot, and those
  // that were off stay off after it.
  std::vector<engine::Camera*> cameras = engine::Camera::All();
  std::vector<engine::ui::Canvas*> canvases = engine::ui::Canvas::All();
  std::erase_if(cameras, [](const engine::Camera* c) { return !c->Enabled(); });
  std::erase_if(canvases, [](const engine::ui::Canvas* c) { return !c->Enabled(); });
  for (engine::Camera* c : cameras) c->SetEnabled(false);
  for (engine::ui::Canvas* c : canvases) c->SetEnabled(false);

  engine::GameObject* studio = engine::GameObject::Create("HeroPortraitStudio");
  studio->GetTransform().SetPosition(kStudio);
  engine::GameObject* camObj = engine::GameObject::Create("Camera", studio);
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = kFieldOfView;
  cam->skyTopColor = {0.55f, 0.62f, 0.98f, 1.f};
  cam->skyBottomColor = {0.98f, 0.86f, 0.92f, 1.f};
  // Far enough back that the bust fills the frame's central square, whatever the window's shape.
  const glm::vec2 px = glm::max(glm::vec2(engine::Renderer::TargetSize()), glm::vec2(1.f));
  // The share of the frame's height that the central square takes: 1 for a landscape window,
  // 0.5625 for 1080 by 1920. The distance grows to match, from about 2.02 to about 3.58 units,
  // which keeps the bust inside the square.
  const float squareShare = std::min(px.x, px.y) / px.y;
  const float distance = kBustHalfHeight / (squareShare * std::tan(glm::radians(kFieldOfView * 0.5f)));
  camObj->GetTransform().SetLocalPosition({0.f, kBustCentreY, -distance});
  engine::GameObject* light = engine::GameObject::Create("Light", studio);
  light->GetTransform().SetLocalEulerAngles({30.f, 25.f, 0.f});
  light->AddComponent<engine::Light>()->intensity = 0.8f;

  if (engine::GameObject* hero = engine::Instantiate(*cfg.playerCharUI, studio)) {
    hero->GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    // The camera stands on the negative z side, so the hero is turned round to face it.
    hero->GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    if (auto* ui = hero->GetComponent<game::NewCharUI>()) {
      // Set before the two calls below so that they run with this hero's type.
      ui->CurrentType = cfg.type;
      ui->SelectedSize();
      ui->CheckOutfit();
    }
    engine::Renderer::RenderFrame();
    int w = 0, h = 0;
    std::vector<std::uint8_t> frame = engine::Renderer::ReadPixels(w, h);
    std::vector<std::uint8_t> disc = CutDisc(frame, w, h, kPortraitSize);
    // The painter owns the pixels through the move, so it does not depend on this function's
    // locals.
    engine::ui::SpriteAtlas::Instance().Add(cfg.charUISprite, kPortraitSize, kPortraitSize, glm::vec4(0.f),
                                            [pixels = std::move(disc)](engine::ui::SpritePainter& p) {
                                              const int n = std::min(p.Width(), kPortraitSize);
                                              for (int row = 0; row < n; ++row)
                                                for (int x = 0; x < n; ++x) {
                                                  const std::uint8_t* q = &pixels[static_cast<std::size_t>((row * kPortraitSize + x) * 4)];
                                                  if (q[3] == 0) continue;
                                                  // The painter counts rows from the bottom; the frame from the top.
                                                  const float y = static_cast<float>(n - 1 - row);
                                                  p.RoundedRect({static_cast<float>(x), y}, {static_cast<float>(x + 1), y + 1.f}, 0.f,
                                                                {q[0] / 255.f, q[1] / 255.f, q[2] / 255.f, q[3] / 255.f});
                                                }
                                            });
    hero->SetActive(false);
    engine::Destroy(hero);
  }
  // Recorded even when no hero could be instantiated, so that name is not tried again.
  rendered_.insert(cfg.charUISprite);

  // The studio's camera and light go off before the scene's cameras come back on.
  studio->SetActive(false);
  engine::Destroy(studio);
  // Any early return added above must still get here, or the game's cameras and interfaces stay
  // off.
  for (engine::Camera* c : cameras) c->SetEnabled(true);
  for (engine::ui::Canvas* c : canvases) c->SetEnabled(true);
}

}  // namespace content
