// The friendly screen as built: whatever the window's size and however a list is moved, the
// team each side plays is the card framed in its own list.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow_fixture.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_snap.h"
#include "progress/constants.h"
#include "progress/progression.h"

namespace {

struct FriendlyScreen : FlowTest {
  void Open(int width, int height) {
    engine.screen().width = width;
    engine.screen().height = height;
    engine.add_system<kick::EventSystem>();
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
    kick::Input& in = engine.input();
    in.touch_down(0, from);
    engine.step_frame();
    for (int i = 1; i <= 4; ++i) {
      in.touch_move(0, from + kick::Vec2(dx * i / 4, 0));
      engine.step_frame();
    }
    in.touch_up(0, from + kick::Vec2(dx, 0));
    engine.step_frame();
    Settle();
  }
  void Wheel(const char* side, float notches) {
    const kick::Rect r =
        find_in(*find_in(*root, side), "List")->get_component<kick::RectTransform>()->screen_rect();
    engine.input().set_pointer_position(r.center());
    engine.input().add_scroll({0, notches});
    engine.step_frame();
    engine.input().set_pointer_position(std::nullopt);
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

  kick::GameObject* root = nullptr;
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
    Drag("UserSide", -260);
    ExpectPlayedAsFramed("user's list dragged");
    Wheel("UserSide", -1);
    ExpectPlayedAsFramed("user's list wheeled");
    Drag("RivalSide", -400);
    ExpectPlayedAsFramed("opponent's list dragged");
    Wheel("RivalSide", 1);
    ExpectPlayedAsFramed("opponent's list wheeled");
    engine.destroy(*root);
    engine.step_frame();
  }
}

}  // namespace
