#pragma once
// What the wish asks of the heroes shop while the shop shows the heroes' cards. The shop is
// registered on the WishManager where the scene is built (WishManager::heroesCards); without it,
// or while it holds no card for an item, the wish works straight on the heroes catalog.
#include "game/progression/hero_catalog.h"

namespace game {

// One hero's card of the shop.
class WishCard {
 public:
  virtual void SetCardConfig(const CharConfig& config) = 0;  // the target was restored from the save
  virtual void UpdateProgress() = 0;                          // the hero's wish progress moved
  virtual bool CardShown() const = 0;                         // the card is on screen now
  virtual void GetNewChar() = 0;                              // unlock through the shop, as a tap would
  virtual void HideText() = 0;                                // the progress caption goes
  virtual void UpdateText(bool update) = 0;                   // update: one wish step on this hero

 protected:
  ~WishCard() = default;
};

class WishCards {
 public:
  // The card of item index (0..15), or none.
  virtual WishCard* CardAt(int index) const = 0;

 protected:
  ~WishCards() = default;
};

}  // namespace game
