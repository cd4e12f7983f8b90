#include "content/scenes/warm_up.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdint>
#include <string_view>

#include "content/level/decor_pieces.h"
#include "content/meshes/hats.h"
#include "content/room/room_scene.h"
#include "content/sounds/sound_bank.h"
#include "content/sounds/sound_keys.h"
#include "content/sprites/interface_sprites.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/sdk/language.h"

namespace content {
namespace {

struct State {
  std::vector<WarmUpJob> jobs;
  std::size_t next = 0;  // jobs before it are done
  bool started = false;
  std::int64_t sceneLoadedFrame = -1;
  engine::Subscription sceneSub;
  bool textsWanted = true;          // a scene was built whose labels were not looked at yet
  std::vector<std::string> texts;  // its labels as shown, warmed from the back
};
State& S() {
  static State s;
  return s;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the run writes beside its labels' own texts: counters, multipliers, captions.
constexpr std::string_view kPrintable =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

void Listen() {
  State& s = S();
  if (s.sceneSub.Active()) return;
  s.sceneSub = engine::SceneManager::OnSceneLoaded.Subscribe([](const std::string&) {
    S().sceneLoadedFrame = engine::Time::FrameCount();
    S().textsWanted = true;
  });
}

// Every label of the scene as it reads now, hidden popups included.
void GatherSceneTexts(std::vector<std::string>& out) {
  std::vector<engine::ui::Text*> labels;
  for (const auto& root : engine::World::Instance().Roots())
    root->GetComponentsInChildren<engine::ui::Text>(labels, true);
  out.clear();
  out.reserve(labels.size());
  for (const engine::ui::Text* t : labels)
    if (!t->Shown().empty()) out.push_back(t->Shown());
}

}  // namespace

void WarmUp::SetJobs(std::vector<WarmUpJob> jobs) {
  S().jobs = std::move(jobs);
  S().next = 0;
}

std::vector<WarmUpJob> WarmUp::GameJobs() {
  std::vector<WarmUpJob> jobs;
  // The meshes beside the road, which the Main scene's build would otherwise make in its frame.
  jobs.push_back({"decor", [] {
                    SharedDecorTable();
                    return true;
                  }});
  // The hats of the heroes' pages: the first Main build would make them all at once.
  jobs.push_back({"hats", [] {
                    for (const auto& hat : game::JsonEnumNames(game::PlayerHatType{})) HatMesh(hat.value);
                    return true;
                  }});
  // The effects in the order the run's sound list takes them, with their pitched copies.
  for (const SoundKeyRecipe& r : SoundKeyRecipes()) {
    const std::string sound = r.sound;
    const bool pitched = r.pitchVariants;
    jobs.push_back({sound, [sound, pitched] {
                      SoundBank& bank = SoundBank::Instance();
                      // With a device, the samples go to it too: a first Play only starts them.
                      if (pitched) {
                        for (int semitones : {-1, 0, 1}) engine::Audio::Prepare(bank.GetPitched(sound, semitones));
                      } else {
                        engine::Audio::Prepare(bank.Get(sound));
                      }
                      return true;
                    }});
  }
  for (const char* music : {"music_game", "music_rush", "music_wrestling"})
    jobs.push_back({music, [name = std::string(music)] { return SoundBank::Instance().Prepare(name); }, true, 4.f});
  // The glyphs of what the run writes; headless the metrics are an estimate with nothing to bake.
  jobs.push_back({"glyphs", [] {
                    engine::ui::TextMetrics::Warm(kPrintable);
                    return true;
                  }});
  // The interfaces' sprites, painted one a step; headless nothing ever asks for their pixels.
  jobs.push_back({"sprites", [] {
                    AddMainSceneSprites();
                    AddRoomSprites();
                    return true;
                  }});
  auto toPaint = std::make_shared<std::size_t>(0);
  jobs.push_back({"paint",
                  [toPaint] {
                    auto& atlas = engine::ui::SpriteAtlas::Instance();
                    if (*toPaint == 0) *toPaint = atlas.PendingPaints();
                    if (engine::Renderer::Active() && !atlas.PaintPending(1)) return false;
                    atlas.DeferPainting(false);
                    return true;
                  },
                  true, 60.f,
                  [toPaint] {
                    const std::size_t left = engine::ui::SpriteAtlas::Instance().PendingPaints();
                    return *toPaint == 0 ? 0.f : 1.f - static_cast<float>(left) / static_cast<float>(*toPaint);
                  }});
  jobs.push_back({"room", [] {
                    MakeRoomMeshes();
                    return true;
                  },
                  false});
  jobs.push_back({"music_room", [] { return SoundBank::Instance().Prepare("music_room"); }, false});
  // The glyphs of every message of the language, a few at a step, for the captions and popups
  // play opens later; headless there is nothing to bake and nothing is read.
  auto messages = std::make_shared<std::vector<std::string>>();
  auto gathered = std::make_shared<bool>(false);
  jobs.push_back({"language",
                  [messages, gathered] {
                    if (!engine::Renderer::Active()) return true;
                    if (!*gathered) {
                      *gathered = true;
                      *messages = game::Language::Messages();
                    }
                    for (int i = 0; i < 4 && !messages->empty(); ++i) {
                      engine::ui::TextMetrics::Warm(messages->back());
                      messages->pop_back();
                    }
                    return messages->empty();
                  },
                  false});
  return jobs;
}

void WarmUp::Start() {
  State& s = S();
  if (s.started) return;
  s.started = true;
  SetJobs(GameJobs());
  // The boot screen draws only plain fills; every other sprite is painted by the jobs.
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  atlas.DeferPainting(true);
  atlas.PaintNow("White");
  // A frame that built a scene has spent its time already.
  Listen();
  engine::Engine::Instance().AddHook(engine::FramePhase::EndOfFrame, [] {
    State& st = S();
    if (st.sceneLoadedFrame == engine::Time::FrameCount()) return;
    if (st.next < st.jobs.size()) Slice(kSliceMs);
    // Headless the metrics are an estimate: there is nothing to bake.
    if (engine::Renderer::Active()) WarmSceneTexts(kTextSliceMs);
  });
}

float WarmUp::Progress() {
  const State& s = S();
  float needed = 0.f, done = 0.f;
  for (std::size_t i = 0; i < s.jobs.size(); ++i) {
    const WarmUpJob& job = s.jobs[i];
    if (!job.neededByMain) continue;
    needed += job.weight;
    if (i < s.next) {
      done += job.weight;
    } else if (i == s.next && job.done) {
      done += job.weight * std::clamp(job.done(), 0.f, 1.f);
    }
  }
  return needed <= 0.f ? 1.f : std::min(1.f, done / needed);
}

bool WarmUp::WarmSceneTexts(double budgetMs) {
  State& s = S();
  Listen();
  if (s.textsWanted) {
    s.textsWanted = false;
    GatherSceneTexts(s.texts);
  }
  const double start = NowMs();
  do {
    if (s.texts.empty()) break;
    engine::ui::TextMetrics::Warm(s.texts.back());
    s.texts.pop_back();
  } while (NowMs() - start < budgetMs);
  return s.texts.empty();
}

bool WarmUp::Slice(double budgetMs) {
  State& s = S();
  const double start = NowMs();
  // The slowest step so far says whether one more still fits: a slice stops before it would run
  // past its budget, not after.
  double slowest = 0.0, at = start;
  do {
    if (s.next >= s.jobs.size()) break;
    WarmUpJob& job = s.jobs[s.next];
    if (!job.step || job.step()) ++s.next;
    const double now = NowMs();
    slowest = std::max(slowest, now - at);
    at = now;
  } while (at - start + slowest < budgetMs);
  return s.next >= s.jobs.size();
}

}  // namespace content
