/*
 * Turns a hat type into its shape and two colours, and from those into a mesh built on first
 * request. The type's numeric value is the index into the look table, so the table's rows must
 * keep the order of the enum. HatMesh asks HatLookOf only when its cache has no mesh for the type;
 * later calls return the shared one.
 */
#include "content/meshes/hats.h"

#include <array>
#include <map>

namespace content {
namespace {

using S = HatShape;
constexpr engine::Color Rgb(float r, float g, float b) { return {r, g, b, 1.f}; }

// Chest-room hats are everyday wear; mission hats are the showy ones.
const std::array<HatLook, 24> kLooks = {{
    {},                                                      // None
    {S::Cap, Rgb(0.9f, 0.2f, 0.2f), Rgb(0.95f, 0.95f, 0.95f)},   // Hat_1_1
    {S::Beanie, Rgb(0.2f, 0.5f, 0.9f), Rgb(0.95f, 0.95f, 0.95f)},
    {S::Bandana, Rgb(0.85f, 0.15f, 0.2f), Rgb(1.f, 1.f, 1.f)},
    {S::Cap, Rgb(0.15f, 0.15f, 0.2f), Rgb(1.f, 0.8f, 0.2f)},
    {S::Headphones, Rgb(0.15f, 0.15f, 0.18f), Rgb(0.95f, 0.3f, 0.5f)},
    {S::Beanie, Rgb(0.95f, 0.6f, 0.15f), Rgb(0.25f, 0.2f, 0.15f)},
    {S::Helmet, Rgb(0.95f, 0.85f, 0.2f), Rgb(0.2f, 0.2f, 0.2f)},
    {S::CowboyHat, Rgb(0.6f, 0.4f, 0.22f), Rgb(0.3f, 0.18f, 0.1f)},  // Hat_2_1
    {S::ChefHat, Rgb(1.f, 1.f, 1.f), Rgb(1.f, 1.f, 1.f)},
    {S::PartyHat, Rgb(0.95f, 0.35f, 0.75f), Rgb(1.f, 0.9f, 0.3f)},
    {S::TopHat, Rgb(0.1f, 0.1f, 0.12f), Rgb(0.85f, 0.15f, 0.2f)},
    {S::Cap, Rgb(0.3f, 0.75f, 0.35f), Rgb(0.1f, 0.35f, 0.15f)},
    {S::Headphones, Rgb(0.95f, 0.95f, 0.95f), Rgb(0.25f, 0.75f, 0.95f)},
    {S::Bandana, Rgb(0.15f, 0.35f, 0.8f), Rgb(1.f, 1.f, 1.f)},
    {S::Helmet, Rgb(0.85f, 0.2f, 0.2f), Rgb(0.95f, 0.95f, 0.95f)},
    {S::Crown, Rgb(1.f, 0.8f, 0.2f), Rgb(0.85f, 0.1f, 0.25f)},  // Hat_3_1
    {S::VikingHelmet, Rgb(0.6f, 0.62f, 0.65f), Rgb(0.95f, 0.92f, 0.8f)},
    {S::Halo, Rgb(1.f, 0.95f, 0.5f), Rgb(1.f, 1.f, 1.f)},
    {S::TopHat, Rgb(0.55f, 0.2f, 0.75f), Rgb(1.f, 0.8f, 0.2f)},
    {S::CowboyHat, Rgb(0.15f, 0.12f, 0.1f), Rgb(0.85f, 0.7f, 0.3f)},
    {S::PartyHat, Rgb(0.25f, 0.85f, 0.9f), Rgb(0.95f, 0.3f, 0.5f)},
    {S::Crown, Rgb(0.85f, 0.88f, 0.95f), Rgb(0.3f, 0.6f, 1.f)},
    {S::Helmet, Rgb(0.2f, 0.22f, 0.28f), Rgb(0.3f, 0.9f, 1.f)},
}};

}  // namespace

HatLook HatLookOf(game::PlayerHatType type) {
  // A negative value would turn into a huge unsigned index, so the single bound check below covers
  // both ends. With 24 rows, 23 is the last valid index and 24 gives the default white cap.
  const auto i = static_cast<std::size_t>(type);
  return i < kLooks.size() ? kLooks[i] : HatLook{};
}

engine::MeshPtr HatMesh(game::PlayerHatType type) {
  // Leaves before the cache is touched, because row 0 holds a default cap that would otherwise be
  // built as a real hat.
  if (type == game::PlayerHatType::None) return nullptr;
  static std::map<game::PlayerHatType, engine::MeshPtr> cache;
  // Indexing inserts a null pointer for a new type, and the reference lets the mesh built below go
  // straight into the cache.
  auto& m = cache[type];
  if (!m) {
    const HatLook look = HatLookOf(type);
    m = Hat(look.shape, look.primary, look.secondary);
  }
  return m;
}

}  // namespace content
