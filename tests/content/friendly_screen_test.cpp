// The friendly screen as built: whatever the window's size and however a list is moved, the
// team each side plays is the card framed in its own list.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/match_scene_support.h"
#include "content/scenes/menu_scene.h"
#include "flow_fixture.h"
#include "menus/kit_choice_screen.h"
#include "menus/screens.h"
#include "menus/team_choice.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_snap.h"
#include "progress/constants.h"
#include "progress/progression.h"

namespace game {

namespace {

struct FriendlyScreen : FlowTest {
  void SetUp() override {
    FlowTest::SetUp();
    engine.set_input_source(&feed);
  }
  void TearDown() override {
    engine.set_input_source(nullptr);
    FlowTest::TearDown();
  }
  void Frame(std::function<void(kick::Input&)> f) {
    feed.queue.push_back(std::move(f));
    engine.step_frame();
  }
  void Open(int width, int height) {
    engine.screen().width = width;
    engine.screen().height = height;
    if (!engine.system<kick::EventSystem>()) engine.add_system<kick::EventSystem>();
    root = engine.templates().instantiate(screens::kVsMode);
    ASSERT_NE(root, nullptr);
    Settle();
  }
  kick::ScrollSnap& Snap(const char* side) {
    return *find_in(*find_in(*root, side), "List")->get_component<kick::ScrollSnap>();
  }
  // The country of the card at the middle of a side's list.
  std::string Framed(const char* side) {
    const int at = Snap(side).nearest();
    kick::GameObject* content = find_in(*find_in(*root, side), "Content");
    const std::string name = content->transform().children()[at]->game_object().name();
    return name.substr(std::string("Card_").size());
  }
  void Settle() {
    for (int i = 0; i < 600 && !(Snap("UserSide").settled() && Snap("RivalSide").settled()); ++i)
      engine.step_frame();
    engine.step_frame();  // the pickers look once more with both lists at rest
  }
  void Click(const char* button) {
    find_in(*root, button)->get_component<kick::Button>()->click();
    Settle();
  }
  // A mouse drag across a list, from its middle by `dx` screen pixels, over a few frames.
  void Drag(const char* side, float dx) {
    const kick::Rect r =
        find_in(*find_in(*root, side), "List")->get_component<kick::RectTransform>()->screen_rect();
    const kick::Vec2 from = r.center();
    Frame([from](kick::Input& in) { in.touch_down(0, from); });
    for (int i = 1; i <= 4; ++i)
      Frame([from, dx, i](kick::Input& in) { in.touch_move(0, from + kick::Vec2(dx * i / 4, 0)); });
    Frame([from, dx](kick::Input& in) { in.touch_up(0, from + kick::Vec2(dx, 0)); });
    Settle();
  }
  void Wheel(const char* side, float notches) {
    const kick::Rect r =
        find_in(*find_in(*root, side), "List")->get_component<kick::RectTransform>()->screen_rect();
    Frame([r, notches](kick::Input& in) {
      in.set_pointer_position(r.center());
      in.add_scroll({0, notches});
    });
    Frame([](kick::Input& in) { in.set_pointer_position(std::nullopt); });
    Settle();
  }
  void ExpectPlayedAsFramed(const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(Constants::TeamName, Framed("UserSide"));
    EXPECT_EQ(Constants::Opponent, Framed("RivalSide"));
    const auto* mine = progression::FindByUpperName(Framed("UserSide"));
    const auto* theirs = progression::FindByUpperName(Framed("RivalSide"));
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsManager::kLocalKitKey, ""), mine->kit);
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsManager::kVisitKitKey, ""), theirs->kit);
  }

  // The menu scene's camera, which sees the kit step's shields.
  void MenuCamera() { AddMenuCamera(engine); }
  kick::GameObject* Kits() { return engine.find("KitChoice"); }
  // The colour each side's preview shows.
  std::string Preview(const char* caption) {
    auto* image = find_in(*find_in(*Kits(), caption), "Now")->get_component<kick::Image>();
    for (const char* colour : {"Red", "Blue", "Yellow", "White", "Green", "Black"})
      if (image->sprite && image->sprite == engine.resources().load<kick::Sprite>(
                                                std::string("Textures/Shield_") + colour))
        return colour;
    return "";
  }
  // A mouse press and release on a world object, where the camera shows it.
  void TapWorld(const char* name) {
    kick::GameObject* target = find_in(*engine.find("KitChoiceWorld"), name);
    const kick::Vec3 at =
        kick::Camera::main(engine)->world_to_screen_point(target->transform().position());
    Press({at.x, at.y});
  }
  void Press(kick::Vec2 at) {
    Frame([at](kick::Input& in) { in.touch_down(0, at); });
    Frame([at](kick::Input& in) { in.touch_up(0, at); });
    engine.run_frames(2);
  }
  void Key(kick::Key k) {
    Frame([k](kick::Input& in) { in.press(k); });
    Frame([k](kick::Input& in) { in.release(k); });
  }
  std::string Focused() {
    kick::GameObject* o = kick::EventSystem::current(engine)->selected_object();
    return o ? o->name() : "";
  }

  kick::GameObject* root = nullptr;
  QueuedInput feed;
};

// Windows of every shape the game meets: desktop sizes, one a pixel short of 16:9, phones.
const std::vector<std::pair<int, int>> kWindows = {{1280, 720}, {1366, 768}, {1536, 864},
                                                   {1024, 576}, {1280, 719}, {915, 412},
                                                   {844, 390},  {2379, 1071}};

TEST_F(FriendlyScreen, EachSidePlaysTheCardFramedInItsOwnList) {
  for (auto [w, h] : kWindows) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Open(w, h);
    ExpectPlayedAsFramed("as opened");
    // Each list walked card by card to both ends, the other standing still: whatever
    // cards pass under the other side's ray out of view, each side plays its framed one.
    for (const char* arrow : {"UserNextTeam", "UserPrevTeam", "RivalNextTeam", "RivalPrevTeam"})
      for (int i = 0; i < 8; ++i) {
        Click(arrow);
        ExpectPlayedAsFramed(std::string(arrow) + " " + std::to_string(i + 1));
      }
    struct Move {
      const char* side;
      bool drag;
      float amount;  // pixels dragged, or wheel notches
    } moves[] = {{"UserSide", true, -260},
                 {"UserSide", false, 1},
                 {"RivalSide", true, -400},
                 {"RivalSide", false, 1}};
    for (const Move& m : moves) {
      const std::string before = Framed(m.side);
      if (m.drag)
        Drag(m.side, m.amount);
      else
        Wheel(m.side, m.amount);
      EXPECT_NE(Framed(m.side), before)
          << m.side << (m.drag ? " drag" : " wheel") << " did not move";
      ExpectPlayedAsFramed(std::string(m.side) + (m.drag ? " dragged" : " wheeled"));
    }
    engine.destroy(*root);
    engine.step_frame();
  }
}

}  // namespace

namespace {

// The kit step opens on the kits the two countries wear; a tap on a shield shows it at once
// in that side's preview; PLAY plays what the previews show, as a friendly, whatever the
// window's shape and whichever way the step was reached.
TEST_F(FriendlyScreen, TheKitsPreviewedAreTheKitsPlayed) {
  MenuCamera();
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{915, 412}, std::pair{1024, 576}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Constants::CurrentMode = progression::kWorldCup;  // as the main menu leaves it
    Constants::CurrentLevel = 3;
    Open(w, h);  // FRANCE against BRAZIL
    EXPECT_EQ(Constants::CurrentMode, progression::kVsMode);
    Click("KitsButton");
    ASSERT_NE(Kits(), nullptr);
    engine.run_frames(2);
    EXPECT_EQ(Preview("YOUR KIT"), "Blue");
    EXPECT_EQ(Preview("OPPONENT"), "Yellow");

    TapWorld("Shield_Red");  // the first row's: the user's side
    EXPECT_EQ(Preview("YOUR KIT"), "Red");
    EXPECT_EQ(Preview("OPPONENT"), "Yellow");
    EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Blue") << "stored only by PLAY";

    // PLAY, pressed where the screen shows its caption.
    find_in(*Kits(), "PlayButton")->get_component<kick::RectTransform>()->update_layout();
    const kick::Vec2 play = find_in(*Kits(), "PlayButton")
                                ->get_component<kick::RectTransform>()
                                ->screen_rect()
                                .center();
    Press(play);
    EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Red");
    EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Yellow");
    EXPECT_EQ(screens("Menu/Loading"), 1);
    EXPECT_EQ(Constants::CurrentMode, progression::kVsMode);
    EXPECT_EQ(Constants::CurrentLevel, 0);
    EXPECT_EQ(Constants::scenetoload, 1);

    engine.destroy(*Kits());
    engine.destroy(*engine.find("Loading"));
    engine.destroy(*root);
    engine.step_frame();
    events.clear();
  }
}

// Keys alone pick both kits and play: the arrows walk the shields, Enter takes one.
TEST_F(FriendlyScreen, TheKitStepWorksWithKeysAlone) {
  MenuCamera();
  Open(1280, 720);
  Click("KitsButton");
  engine.run_frames(2);
  Key(kick::Key::Down);  // shows the focus, on PLAY
  EXPECT_EQ(Focused(), "PlayButton");
  Key(kick::Key::Up);
  Key(kick::Key::Up);
  ASSERT_EQ(Focused().rfind("YourKit", 0), 0u) << Focused();
  while (Focused() != "YourKitGreen") Key(kick::Key::Right);
  Key(kick::Key::Enter);
  EXPECT_EQ(Preview("YOUR KIT"), "Green");
  Key(kick::Key::Down);
  while (Focused() != "OpponentKitBlack") Key(kick::Key::Right);
  Key(kick::Key::Enter);
  EXPECT_EQ(Preview("OPPONENT"), "Black");
  Key(kick::Key::Down);
  EXPECT_EQ(Focused(), "PlayButton");
  Key(kick::Key::Enter);
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Green");
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Black");
  EXPECT_EQ(screens("Menu/Loading"), 1);
}

}  // namespace

}  // namespace game
