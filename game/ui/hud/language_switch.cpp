/*
 * Colours the option whose language is in force; Choose sets the language first because Light
 * reads it back from Language::Current().
 */
#include "game/ui/hud/language_switch.h"

#include "game/sdk/language.h"

namespace game {

void LanguageSwitch::OnEnable() { Light(); }

void LanguageSwitch::Choose(const std::string& language) {
  Language::Choose(language);
  Light();
}

void LanguageSwitch::Light() {
  for (auto& o : options)
    if (auto* image = o.image.Get()) image->SetColor(o.language == Language::Current() ? onColor : offColor);
}

}  // namespace game
