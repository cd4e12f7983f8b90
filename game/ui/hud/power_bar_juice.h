#pragma once
// The power bar over the hero: it pulses on every gain (a scale punch and a brighter fill, both in
// the trace as "power_bar_pulse") and is held inside the safe view, so a hero running along the
// kerb never takes it off the screen.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/base_behaviour.h"

namespace game {

// Room kept free at the canvas edges, in canvas units: the top holds the level caption and the
// rage bar, the sides and the bottom only a little air.
struct SafeViewMargins {
  float side = 24.f;
  float top = 240.f;
  float bottom = 40.f;
};

// The nearest point to `at` (canvas units from the canvas centre) where an element reaching
// `extent` around its centre stands wholly inside the safe view of a canvas of `canvasSize`.
// extent: left, right, below, above. A canvas too small for it keeps it centred on that axis.
glm::vec2 ClampToSafeView(glm::vec2 at, glm::vec2 canvasSize, const glm::vec4& extent, const SafeViewMargins& margins);

class PowerBarJuice : public BaseBehaviour {
 public:
  // Scene data. pulseRoot is the bar's own body, not the root the screen scales in and out.
  engine::ObjectRef<engine::ui::RectTransform> pulseRoot;
  engine::ObjectRef<engine::ui::Image> fill;
  float punch = 0.25f;        // extra scale at the peak
  float pulseTime = 0.3f;     // seconds
  float brighten = 0.6f;      // how far towards white the fill flashes
  // How far the bar and the size caption over it reach around the bar's centre: left, right,
  // below, above.
  glm::vec4 extent{150.f, 150.f, 26.f, 104.f};
  SafeViewMargins margins;

  void OnEnable() override;   // follows the level's power
  void OnDisable() override;  // stops following it
  void Update() override;     // fades the flash of the last pulse

  // A rise of the power progress pulses; a fall or the first value seen does not.
  void OnPowerProgressChanged(float amount);
  void Pulse(float amount);  // the punch and the flash, whatever the amount
  // Where the bar stands for a hero seen at `at` (canvas units from the centre).
  glm::vec2 Place(glm::vec2 at, glm::vec2 canvasSize);

  int Pulses() const { return pulses_; }
  bool Clamped() const { return clamped_; }

 private:
  glm::vec4 FlashColor(float k) const;  // k: 1 at the flash, 0 back at the bar's colour

  float last_ = -1.f;
  float flashLeft_ = 0.f;
  int pulses_ = 0;
  bool clamped_ = false;
  bool haveBase_ = false;
  glm::vec4 baseColor_{1.f};
  engine::Subscription powerSub_;
};

}  // namespace game
