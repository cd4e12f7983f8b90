/*
 * Shows or hides a button by store channel and carries out its click: opening the store's game
 * list, or opening or closing the feedback window. Awake hooks the click, Start decides
 * visibility, and OnDestroy unhooks.
 */
#include "game/services/channel_controller.h"

#include "engine/core/log.h"
#include "game/sdk/channel_sdk.h"

namespace game {

void ChannelController::Awake() {
  btn = gameObject()->GetComponent<engine::ui::Button>();
  if (auto* button = btn.Get()) {
    clickId_ = button->OnClick().AddListener([this] { OnClick(); });
  } else {
    engine::Log::Warning("ChannelController on " + gameObject()->Path() + " has no Button on its object; add one");
  }
}

void ChannelController::Start() {
  // Hidden first, then shown on a match. VivoWindow is shown on every channel; the other two types
  // need "vivo" or "oppo".
  gameObject()->SetActive(false);
  const std::string& channel = CoreManager::Instance().GetChannel();
  const bool show = channelType == ChannelType::VivoWindow ||
                    (channelType == ChannelType::VivoFeedBack && channel == "vivo") ||
                    (channelType == ChannelType::OppoCenter && channel == "oppo");
  if (show) gameObject()->SetActive(true);
}

void ChannelController::OnDestroy() {
  // The listener captures this, so it must go before the controller does. An id of 0 means nothing
  // was hooked.
  if (auto* button = btn.Get(); button && clickId_ != 0) button->OnClick().RemoveListener(clickId_);
  clickId_ = 0;
}

void ChannelController::OnClick() {
  switch (channelType) {
    case ChannelType::OppoCenter:
      engine::Log::Info("OpenMoreGame");
      PayManager::Instance().OpenMoreGame();
      break;
    case ChannelType::VivoFeedBack:
      if (auto* window = feedBackWindow.Get()) window->SetActive(true);
      break;
    case ChannelType::VivoWindow:
      if (auto* window = feedBackWindow.Get()) window->SetActive(false);
      break;
  }
}

}  // namespace game
