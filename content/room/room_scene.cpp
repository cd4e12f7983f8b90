/*
 * Assembles the gym room in code: the 3D shell and stations, the camera and light, the game
 * manager, and the interface on one canvas. BuildRoomScene sets the order: sprites are registered
 * before images name them, and the manager exists before the panels and dialogs, which store
 * themselves in it or call it from their buttons. Station items and the warm-up both go through
 * StationItemMesh, so they ask for the same shared meshes. A station's index 0 to 2 ties together
 * its item count, window, object name, panel title and icon; a fourth station would need an entry
 * in each.
 */
#include "content/room/room_scene.h"

#include <string>

#include "content/room/gym_meshes.h"
#include "content/sounds/sound_bank.h"
#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/room/exit_game_room.h"
#include "game/room/game_manager.h"
#include "game/room/scene_loading.h"
#include "game/services/video_wait.h"

namespace content {
namespace {

using engine::GameObject;
using engine::ui::Anchor;

using kit::AddButton;
using kit::AddImage;
using kit::AddText;
using kit::Node;

}  // namespace

// The flag makes repeat calls return at once, so each entry of the room is added to the atlas a
// single time.
void RegisterRoomSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  atlas.AddShape("RoomPanel", SpriteShape::Panel, {1.f, 0.97f, 0.9f, 1.f});
  atlas.AddShape("RoomPrice", SpriteShape::Pill, {1.f, 0.6f, 0.15f, 1.f});
  atlas.AddShape("RoomFree", SpriteShape::Pill, {0.3f, 0.78f, 0.35f, 1.f});
  atlas.AddShape("RoomCoin", SpriteShape::Coin, {1.f, 0.82f, 0.2f, 1.f}, {0.85f, 0.6f, 0.1f, 1.f});
  atlas.AddShape("RoomLevelBG", SpriteShape::Circle, {0.25f, 0.5f, 0.95f, 1.f});
  // The digit is the station index: BuildFitUpPanel puts the name together as "RoomIcon" plus i,
  // so a search for the full name will not find its use.
  atlas.AddShape("RoomIcon0", SpriteShape::Bolt, {0.95f, 0.35f, 0.3f, 1.f});
  atlas.AddShape("RoomIcon1", SpriteShape::Coin, {0.35f, 0.75f, 0.4f, 1.f}, {0.2f, 0.5f, 0.25f, 1.f});
  atlas.AddShape("RoomIcon2", SpriteShape::Star, {1.f, 0.75f, 0.15f, 1.f});
  atlas.AddShape("RoomBack", SpriteShape::Arrow, {1.f, 1.f, 1.f, 1.f});
}

// The item number splits into a place and a quality: the remainder by the window is the slot, the
// quotient the tier. With a window of 4, item 9 would be slot 1, tier 2, replacing item 5 (tier 1)
// and item 1 (tier 0) in that slot. Station 1 chooses by slot, not by item, so an upgrade keeps
// its kind: even slots hold treadmills and odd ones benches. The window must not be zero.
engine::MeshPtr StationItemMesh(int station, int item) {
  const int window = game::kFitUpStations[station].window;
  const int slot = item % window, tier = item / window;
  switch (station) {
    case 0: return gym::DumbbellRack(tier);
    case 1: return slot % 2 == 0 ? gym::Treadmill(tier) : gym::WeightBench(tier);
    default: return gym::PunchingBag(tier);
  }
}

// The returned meshes are dropped on purpose, as the gym builders keep their own copy per tier.
// Items of the same kind and tier only look up the one already made, so walking over all the items
// costs little more than one build per distinct mesh.
void MakeRoomMeshes() {
  gym::RoomShell();
  for (int station = 0; station < 3; ++station)
    for (int item = 0; item < kRoomStationItems[station]; ++item) StationItemMesh(station, item);
}

namespace {

// Station i's items: one window of slots, each later item an upgraded piece in an earlier slot.
void BuildStation(GameObject* livingRoom, int i) {
  static const char* kNames[] = {"Weights", "TreadmillsAndBenches", "PunchingBags"};
  GameObject* station = GameObject::Create(kNames[i], livingRoom);
  const int window = game::kFitUpStations[i].window;
  for (int k = 0; k < kRoomStationItems[i]; ++k) {
    // The position below depends on the slot alone, so items a whole window apart stand on the
    // same spot. They would overlap if shown together.
    const int slot = k % window;
    GameObject* item = GameObject::Create("Item" + std::to_string(k), station);
    engine::MeshPtr mesh = StationItemMesh(i, k);
    glm::vec3 pos;
    float yaw = 0.f;
    switch (i) {
      case 0:  // racks along the left wall, facing the room
        // A rack is modelled with its long side along X, and the quarter turn lays it along the
        // wall. Its shelves are 1.2 long, so steps of 1.6 leave a gap of 0.4: slot 0 stands at z
        // -0.5, slot 1 at 1.1.
        pos = {-5.6f, 0.f, -0.5f + 1.6f * static_cast<float>(slot)};
        yaw = 90.f;
        break;
      case 1:  // treadmills and benches by the back windows
        // Slots run along X from -3.2, and no turn is needed. A barbell is 1.6 wide, as much as
        // the step, but benches have 0.8 wide treadmills as neighbours, which leaves 0.4 between
        // them.
        pos = {-3.2f + 1.6f * static_cast<float>(slot), 0.f, 7.6f};
        break;
      default:  // bags on the right
        // The bag's arm is modelled along Z; the quarter turn swings it across the room, so that
        // bags two units apart do not hang in line with each other's posts.
        pos = {5.2f, 0.f, 0.5f + 2.f * static_cast<float>(slot)};
        yaw = 90.f;
        break;
    }
    item->GetTransform().SetLocalPosition(pos);
    item->GetTransform().SetLocalEulerAngles({0.f, yaw, 0.f});
    item->AddComponent<engine::MeshRenderer>(std::move(mesh));
    item->SetActive(false);  // the room shows each station's window when it starts
  }
}

engine::ParticleSystem* BuildFitUpEffect(GameObject* parent) {
  GameObject* g = GameObject::Create("FitUpEffect", parent);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 1.f;
  ps->rateOverTime = 0.f;
  ps->bursts = {{0.f, 45}, {0.15f, 25}};
  ps->startLifetime = {0.6f, 1.1f};
  ps->startSpeed = {1.5f, 3.5f};
  ps->startSize = {0.12f, 0.3f};
  ps->startColorMin = {1.f, 0.85f, 0.25f, 1.f};
  ps->startColorMax = {0.5f, 1.f, 0.5f, 1.f};
  ps->gravityModifier = 0.4f;
  // World space leaves particles already in the air where they are when the effect object is moved
  // to another spot.
  ps->simulationSpace = engine::SimulationSpace::World;
  ps->shape = engine::EmitShape::Sphere;
  ps->shapeRadius = 0.6f;
  ps->colorOverLifetime.keys = {{0.f, {1.f, 1.f, 1.f, 1.f}}, {1.f, {1.f, 1.f, 1.f, 0.f}}};
  // A multiplier on the start size over each particle's life: it pops from 60% to full size in the
  // first 30%, then shrinks to 20% while its alpha fades to zero.
  ps->sizeOverLifetime.keys = {{0.f, 0.6f}, {0.3f, 1.f}, {1.f, 0.2f}};
  return ps;
}

// Builds the card for station i; the same index is captured by both buttons and passed to the
// manager. Cards are centred at x -350, 0 and 350 and are 320 wide, which leaves 30 between them
// and fits the three into the 1080 wide parent.
void BuildFitUpPanel(GameObject* panels, int i, game::GameManager* gm) {
  static const char* kTitles[] = {"力量", "离线收益", "金币倍数"};
  GameObject* panel = Node(std::to_string(i), panels, Anchor::MiddleCenter,
                              {-350.f + 350.f * static_cast<float>(i), 0.f}, {320.f, 420.f});
  AddImage(panel, "RoomPanel");
  AddImage(Node("Icon", panel, Anchor::UpperCenter, {-60.f, -30.f}, {110.f, 110.f}),
           ("RoomIcon" + std::to_string(i)).c_str());
  AddImage(Node("LevelBG", panel, Anchor::UpperCenter, {75.f, -30.f}, {120.f, 120.f}), "RoomLevelBG");
  AddText(Node("LevelText", panel, Anchor::UpperCenter, {75.f, -30.f}, {120.f, 120.f}), "等级\n1", 30.f);
  auto* title = AddText(Node("Title", panel, Anchor::UpperCenter, {0.f, -148.f}, {300.f, 56.f}), kTitles[i], 38.f);
  title->SetColor({0.25f, 0.25f, 0.3f, 1.f});
  title->SetOutline({0.f, 0.f, 0.f, 0.f}, 0.f);

  GameObject* price = Node("Price", panel, Anchor::LowerCenter, {0.f, 18.f}, {270.f, 100.f});
  AddImage(price, "RoomPrice");
  // The listener holds an ObjectRef instead of the raw pointer, so a tap after the manager is gone
  // finds null and does nothing. The other buttons in this scene follow the same pattern.
  AddButton(price)->OnClick().AddListener([gm = engine::ObjectRef<game::GameManager>(gm), i] {
    if (auto* m = gm.Get()) m->FitUp(i);
  });
  AddImage(Node("Money", price, Anchor::MiddleLeft, {20.f, 0.f}, {64.f, 64.f}), "RoomCoin");
  AddText(Node("Text", price, Anchor::MiddleCenter, {30.f, 0.f}, {180.f, 80.f}), "0", 44.f);

  // The video offer's group; its VideoWait sits on the panel, outside the group it hides.
  GameObject* free = Node("Free", panel, Anchor::LowerCenter, {0.f, 128.f}, {270.f, 86.f});
  GameObject* freeButton = Node("Button", free, Anchor::MiddleCenter, {0.f, 0.f}, {270.f, 86.f});
  AddImage(freeButton, "RoomFree");
  auto* button = AddButton(freeButton);
  button->OnClick().AddListener([gm = engine::ObjectRef<game::GameManager>(gm), i] {
    if (auto* m = gm.Get()) m->FitUp_Ad(i);
  });
  AddImage(Node("Badge", freeButton, Anchor::MiddleLeft, {18.f, 0.f}, {56.f, 56.f}), content::kIconVideo);
  AddText(Node("Label", freeButton, Anchor::MiddleCenter, {28.f, 0.f}, {200.f, 70.f}), "免费升级", 36.f);
  // The offer starts hidden. The price button is a sibling of this group, not a child, so it stays
  // usable while the offer is away.
  free->SetActive(false);
  auto* wait = panel->AddComponent<game::VideoWait>();
  wait->mainButton = button;
}

void BuildLoadingCanvas(GameObject* canvas, game::GameManager* gm) {
  const kit::Loading panel = kit::LoadingPanel("LoadingCanvas", canvas);
  GameObject* loading = panel.root;
  // The component gets the bar's fill image to drive, while the manager gets the root object, the
  // one to switch on or off as a whole.
  loading->AddComponent<game::LoadingFromRoom>()->loading = panel.fill;
  gm->LoadingCanvas = loading;
}

void BuildExitDialog(GameObject* canvas, game::GameManager* gm) {
  GameObject* dialog = GameObject::Create("ExitGameRoom", canvas);
  dialog->AddComponent<engine::ui::RectTransform>()->Stretch();
  AddImage(dialog, "White", {0.f, 0.f, 0.f, 0.55f});
  auto* exit = dialog->AddComponent<game::ExitGameRoom>();
  GameObject* box = Node("Panel", dialog, Anchor::MiddleCenter, {0.f, 0.f}, {820.f, 560.f});
  AddImage(box, "RoomPanel");
  // The question sits in the upper half, the two buttons on one row in the lower, both well
  // inside the panel's rim.
  auto* ask =
      AddText(Node("Text", box, Anchor::UpperCenter, {0.f, -110.f}, {700.f, 160.f}), "确定要退出游戏吗？", 56.f);
  ask->SetColor({0.25f, 0.25f, 0.3f, 1.f});
  ask->SetOutline({0.f, 0.f, 0.f, 0.f}, 0.f);
  // The buttons are centred 180 either side of the middle and are 320 wide, so 40 lies between
  // them. Together they span -340 to 340, which leaves 70 to each edge of the 820 wide box.
  GameObject* stay = Node("Continue", box, Anchor::LowerCenter, {-180.f, 80.f}, {320.f, 120.f});
  AddImage(stay, "RoomFree");
  AddButton(stay)->OnClick().AddListener([exit = engine::ObjectRef<game::ExitGameRoom>(exit)] {
    if (auto* e = exit.Get()) e->ClosePanel();
  });
  AddText(Node("Text", stay, Anchor::MiddleCenter, {0.f, 0.f}, {300.f, 100.f}), "继续", 48.f);
  GameObject* quit = Node("Exit", box, Anchor::LowerCenter, {180.f, 80.f}, {320.f, 120.f});
  AddImage(quit, "RoomPrice");
  AddButton(quit)->OnClick().AddListener([exit = engine::ObjectRef<game::ExitGameRoom>(exit)] {
    if (auto* e = exit.Get()) e->ExitGame();
  });
  AddText(Node("Text", quit, Anchor::MiddleCenter, {0.f, 0.f}, {300.f, 100.f}), "退出", 48.f);
  // Hidden only after its children are built; the manager's pointer is the way to bring it back.
  dialog->SetActive(false);
  gm->_exitGamePanel = dialog;
}

// A prefab rather than an object in the scene, so a tip can be made afresh each time. Its text is
// empty here and must be set on the instance.
engine::Prefab TipTemplate() {
  // A dark pill under bold yellow type with a heavy outline: readable over the bright room.
  return engine::Prefab("GameTip", [](GameObject& root) {
    root.AddComponent<engine::ui::RectTransform>()->Place(Anchor::MiddleCenter, {0.f, -250.f}, {820.f, 130.f});
    AddImage(&root, "Pill", {0.08f, 0.08f, 0.14f, 0.78f});
    auto* t = AddText(Node("Text", &root, Anchor::MiddleCenter, {0.f, 0.f}, {780.f, 120.f}), "", 64.f);
    t->SetColor({1.f, 0.9f, 0.3f, 1.f});
    t->SetOutline(kit::kOutline, 7.f);
  });
}

}  // namespace

void BuildRoomScene() {
  RegisterRoomSprites();
  AddInterfaceIcons();
  GameObject* room = GameObject::Create("Room");

  GameObject* camObj = GameObject::Create("Main Camera", room);
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 62.f;
  cam->clearFlags = engine::CameraClear::SolidColor;
  cam->backgroundColor = {0.93f, 0.95f, 0.98f, 1.f};
  engine::RenderSettings& rs = engine::RenderSettings::Current();
  rs.fog = false;
  rs.ambientLight = {0.55f, 0.56f, 0.6f, 1.f};

  // Warm light from the upper front-left.
  GameObject* sun = GameObject::Create("Light", room);
  sun->GetTransform().SetLocalEulerAngles({50.f, 35.f, 0.f});
  sun->AddComponent<engine::Light>()->intensity = 0.6f;

  GameObject::Create("Shell", room)->AddComponent<engine::MeshRenderer>(gym::RoomShell());
  GameObject* livingRoom = GameObject::Create("LivingRoom", room);
  for (int i = 0; i < 3; ++i) BuildStation(livingRoom, i);
  engine::ParticleSystem* effect = BuildFitUpEffect(room);

  GameObject* managers = GameObject::Create("GameManager", room);
  auto* gm = managers->AddComponent<game::GameManager>();
  // Home looks down the room; view 1 stands closer to the racks.
  gm->CameraPos = {{0.f, 3.2f, -6.2f}, {-2.f, 2.6f, -1.f}};
  // Pairs with CameraPos by index, so the two lists must keep the same length and order: view 1 is
  // the second position with the second rotation.
  gm->CameraRot = {{14.f, 0.f, 0.f}, {16.f, -50.f, 0.f}};
  gm->_Cam = camObj;
  gm->livingRoom = livingRoom;
  gm->fitUpEffect = effect;
  gm->tipText = TipTemplate();
  auto* click = GameObject::Create("ClickAudio", managers)->AddComponent<engine::AudioSource>();
  click->clip = SoundBank::Instance().Get("click");
  gm->ClickAudio = click;
  auto* bgm = GameObject::Create("GameBGM", managers)->AddComponent<engine::AudioSource>();
  bgm->clip = SoundBank::Instance().Get("music_room");
  bgm->loop = true;
  bgm->SetVolume(0.6f);
  gm->GameBGM = bgm;

  GameObject* canvas = GameObject::Create("Canvas", room);
  canvas->AddComponent<engine::ui::Canvas>();
  canvas->AddComponent<engine::ui::RectTransform>();
  GameObject* main = GameObject::Create("MainCanvas", canvas);
  main->AddComponent<engine::ui::RectTransform>()->Stretch();
  // Tips are parented here too, so hiding this object hides the tips along with the coins and
  // panels.
  gm->MainCanvas = main;
  gm->tipParent = main;

  GameObject* top = Node("Coins", main, Anchor::UpperCenter, {0.f, -70.f}, {360.f, 96.f});
  AddImage(top, "Pill", {0.f, 0.f, 0.f, 0.35f});
  AddImage(Node("Icon", top, Anchor::MiddleLeft, {14.f, 0.f}, {76.f, 76.f}), "RoomCoin");
  gm->MoneyText = AddText(Node("MoneyText", top, Anchor::MiddleCenter, {30.f, 0.f}, {260.f, 80.f}), "0", 52.f);

  GameObject* back = Node("ReturnMainScene", main, Anchor::UpperLeft, {40.f, -50.f}, {130.f, 130.f});
  AddImage(back, "Circle", {0.2f, 0.5f, 0.95f, 1.f});
  AddButton(back)->OnClick().AddListener([gm = engine::ObjectRef<game::GameManager>(gm)] {
    if (auto* m = gm.Get()) m->ReturnMainScene();
  });
  GameObject* arrow = Node("Arrow", back, Anchor::MiddleCenter, {0.f, 0.f}, {80.f, 80.f});
  AddImage(arrow, "RoomBack");
  // Half a turn about Z makes the shared arrow sprite point the opposite way, for going back.
  arrow->GetTransform().SetLocalEulerAngles({0.f, 0.f, 180.f});

  GameObject* panels = Node("FitUpPanel", main, Anchor::LowerCenter, {0.f, 60.f}, {1080.f, 440.f});
  for (int i = 0; i < 3; ++i) BuildFitUpPanel(panels, i, gm);

  // The dialog and the loading view hang from the canvas, not from MainCanvas, so they can still
  // show while MainCanvas is switched off.
  BuildExitDialog(canvas, gm);
  BuildLoadingCanvas(canvas, gm);
}

}  // namespace content
