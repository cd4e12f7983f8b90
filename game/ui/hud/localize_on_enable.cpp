#include "game/ui/hud/localize_on_enable.h"

#include "game/core/extension_methods.h"

namespace game {

void LocalizeOnEnable::OnEnable() {
  // Added to a live object, we are enabled before the builder sets the key: wait for one.
  if (textSet || key.empty()) return;
  if (!text_.Get()) text_ = gameObject()->GetComponent<engine::ui::Text>();
  auto* text = text_.Get();
  if (!text) return;
  text->SetText(ExtensionMethods::Translate(text->String(), key));
  textSet = true;
}

void LocalizeOnEnableMesh::OnEnable() {
  if (textSet || key.empty()) return;
  if (!text_.Get()) text_ = gameObject()->GetComponent<engine::TextMesh>();
  auto* text = text_.Get();
  if (!text) return;
  text->SetText(ExtensionMethods::Translate(text->Text(), key));
  textSet = true;
}

}  // namespace game
