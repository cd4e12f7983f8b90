/*
 * Pauses the room by setting the time scale to 0 while the dialog is enabled, then either resumes
 * play or saves and quits.
 */
#include "game/room/exit_game_room.h"

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/player_data/persisted_keys.h"
#include "game/room/game_manager.h"

namespace game {

void ExitGameRoom::OnEnable() {
  engine::Time::SetTimeScale(0.f);
  engine::Trace::Emit("dialog", {{"name", "exit_room"}, {"open", true}});
}

void ExitGameRoom::ClosePanel() {
  engine::Time::SetTimeScale(1.f);
  gameObject()->SetActive(false);
  // GameManager ignores the back key while this flag is set, so leaving it true would block the
  // dialog from opening again.
  if (auto* gm = GameManager::_GameManager) gm->isOpenExitGame = false;
  engine::Trace::Emit("dialog", {{"name", "exit_room"}, {"open", false}});
}

void ExitGameRoom::ExitGame() {
  // Quitting from the room: the day's fit-up reminder starts over.
  Set(Keys::DayFinish, 0);
  engine::Prefs::Save();
  engine::Engine::Instance().Quit();
}

}  // namespace game
