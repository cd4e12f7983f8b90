#pragma once
// The interface's own icons, each a distinct silhouette painted by code at 2x the size it is
// mostly shown at, so it stays crisp on big phones: settings (a gear), missions (a checklist),
// heroes (a strongman's bust), rank (a shield with a star), sound, music, vibration and video.
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::ui {
class SpritePainter;
}

namespace content {

// Sprite names, white unless the icon has its own colours (tint white ones with the image).
inline constexpr const char* kIconSettings = "UiSettings";
inline constexpr const char* kIconMissions = "UiMissions";
inline constexpr const char* kIconHeroes = "UiHeroes";
inline constexpr const char* kIconRank = "UiRankShield";
inline constexpr const char* kIconSound = "UiSound";
inline constexpr const char* kIconMusic = "UiMusic";
inline constexpr const char* kIconVibration = "UiVibration";
inline constexpr const char* kIconVideo = "UiVideo";

// The rank badge: a shield in the rung's colour with a white star.
void PaintRankShield(engine::ui::SpritePainter& p, glm::vec4 color);

// Registers every icon above in the interface atlas; a second call does nothing.
void AddInterfaceIcons();
const std::vector<std::string_view>& InterfaceIconNames();

}  // namespace content
