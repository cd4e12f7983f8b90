#pragma once
// A sound manager built by hand on short silent clips, with the store, the remote configuration,
// the audio device and the trace reset around every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "game/sdk/trevik.h"
#include "game/services/sound_manager.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {

inline engine::AudioClipPtr Clip(const char* name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, 1000,
                                             std::vector<float>(static_cast<std::size_t>(seconds * 1000.f), 0.1f));
}

// One played effect as the trace reports it.
struct Played {
  std::string key;
  int voice = -100;  // -100: the pooled path, no voice
  float volume = 0.f;
};

class SoundTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    Trevik::ResetForTests();
    engine::Audio::Init(false);
    engine::Audio::StopAll();
    engine::NativeAudio::Reset();
    engine::NativeAudio::Initialize(16);
    engine::Trace::CaptureToMemory(true);
    engine::Trace::ClearCaptured();
  }
  void TearDown() override {
    engine::Audio::StopAll();
    engine::NativeAudio::Reset();
    engine::Trace::CaptureToMemory(false);
    engine::Trace::ClearCaptured();
    EngineTest::TearDown();
    Trevik::ResetForTests();
  }

  // config: the remote document; the manager has started when this returns.
  SoundManager* Make(const std::string& config, std::vector<SoundWithKey> sounds) {
    Trevik::LoadRemoteConfigText(config);
    engine::GameObject* obj = engine::GameObject::Create("SoundManager");
    SoundManager* m = obj->AddComponent<SoundManager>();
    engine::GameObject* link = engine::GameObject::Create("SourceLink", obj);
    m->sourceLink = link->AddComponent<engine::AudioSource>();
    link->SetActive(false);
    m->sounds = std::move(sounds);
    m->bgmLoop = Loop(*obj, "BgmLoop", true);
    m->rushLoop = Loop(*obj, "RushLoop", false);
    m->wrestlingLoop = Loop(*obj, "WrestlingLoop", false);
    Frames(1);
    engine::Trace::ClearCaptured();
    return m;
  }

  static std::string Config(int native, const std::string& volumeChange = "") {
    nlohmann::json doc = {{"useNativeSounds", native}, {"volumeChange", volumeChange}};
    return doc.dump();
  }

  // The effects the manager reported since the last clear.
  static std::vector<Played> PlayedSounds() {
    std::vector<Played> out;
    for (const auto& line : engine::Trace::Captured()) {
      if (line.value("event", "") != "sound" || !line.contains("key") || !line.contains("volume")) continue;
      Played p{line["key"].get<std::string>(), line.contains("voice") ? line["voice"].get<int>() : -100,
               line["volume"].get<float>()};
      out.push_back(p);
    }
    return out;
  }

  // Warnings and errors logged (the audio device's one-time notice is neither).
  int Complaints() const {
    int n = 0;
    for (auto& [type, message] : logs) n += type == engine::LogType::Warning || type == engine::LogType::Error;
    return n;
  }

  engine::AudioClipPtr clipA = Clip("a", 0.5f);
  engine::AudioClipPtr clipB = Clip("b", 0.3f);

 private:
  static engine::AudioSource* Loop(engine::GameObject& parent, const char* name, bool active) {
    engine::GameObject* obj = engine::GameObject::Create(name, &parent);
    auto* s = obj->AddComponent<engine::AudioSource>();
    s->clip = Clip(name, 4.f);
    s->loop = true;
    obj->SetActive(active);
    return s;
  }
};

}  // namespace game::testing
