/*
 * Lets the user pick a cup level and start it. Waking loads the stored level, brings it into range
 * and draws the user's flag; start() then unlocks the open levels' buttons and scrolls to the
 * selected one. A tap on a level goes through progression and moves the highlighter, while the
 * start action reads the flags off the chosen button to fill the Constants the match is set up
 * from. Level numbers double as indexes into LevelsArray, and leaving_ lets a single exit through.
 */
#include "menus/level_selection.h"

#include <charconv>

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<LevelSelection> LevelSelection::instance;
const RunState::Reset kForgetLevels([] { LevelSelection::instance.reset(); });

namespace {

// Passes a null object through as null, so a lookup that fails anywhere along Look and LookPart
// needs one check at the end.
template <class T>
T* Part(kick::GameObject* o) {
  return o ? o->get_component<T>() : nullptr;
}

}  // namespace

// Both ends out of range, a negative level as well as one past the last, fall back to the last
// level.
int LevelSelection::SelectedLevel() const {
  const int level = Constants::CurrentLevel;
  return level < 0 || level > progression::kLastLevel ? progression::kLastLevel : level;
}

kick::GameObject* LevelSelection::LookPart(int level, int look, int which) const {
  kick::GameObject* chosen = Look(level, look);
  return chosen ? chosen->child(which) : nullptr;
}

// Finds a look by its place among the button's children. With the highlighter as first child, look
// 0 is the second child; counting the highlighter would shift each look by one. Returns null when
// the button has too few children.
kick::GameObject* LevelSelection::Look(int level, int look) const {
  if (level < 0 || level >= static_cast<int>(LevelsArray.size())) return nullptr;
  kick::GameObject* button = LevelsArray[level].LevelParentObj.get();
  if (!button) return nullptr;
  // The highlighter sits among a button's children while it marks it; the looks are
  // counted without it.
  int seen = 0;
  kick::GameObject* chosen = nullptr;
  for (kick::Transform* child : button->transform().children()) {
    if (LevelHighlighter && &child->game_object() == LevelHighlighter.get()) continue;
    if (seen++ == look) {
      chosen = &child->game_object();
      break;
    }
  }
  return chosen;
}

// The order matters: the level is loaded before it is clamped, and CheckChooseTeam can set the
// country that the flags are then drawn from.
void LevelSelection::awake() {
  progression::LoadCurrentLevel();
  // A completed cup (or one moved past its end) still opens; it works on its final, so a
  // start replays the last level and its score is kept there.
  Constants::CurrentLevel = SelectedLevel();
  instance = this;
  CheckChooseTeam();
  setMyTeamFlag1();
  ShowIconAds();
  menus::RequestAd("LoadGameInstertitialsAds");
}

void LevelSelection::start() {
  const int selected = SelectedLevel();
  Highlight(selected);
  kick::logf("level screen: level {} selected", selected);
  const int unlocked = PlayerPrefsManager::GetUnlockLevels();
  kick::logf("level screen: {} levels won in order", unlocked);
  for (int i = 0; i < static_cast<int>(LevelsArray.size()); ++i) {
    // The same index decides which look is switched on and which one gets the lock, flag colour
    // and score below, so the updates land on the look the player sees.
    const int look = i == selected ? kSelectedLook : kNormalLook;
    // Each button shows the one look this screen keeps up to date: the selected look on the
    // level selected at the start, the normal look on the others.
    if (kick::GameObject* normal = Look(i, kNormalLook)) normal->set_active(look == kNormalLook);
    if (kick::GameObject* chosen = Look(i, kSelectedLook))
      chosen->set_active(look == kSelectedLook);
    // A closed level still gets its look switched above, but keeps its lock, flag colour and score
    // text as they were built.
    if (!progression::IsLevelOpen(i)) continue;
    if (auto* flag = Part<kick::Image>(LookPart(i, look, kOpponentFlag)))
      flag->color = {1, 1, 1, 1};
    if (kick::GameObject* lock = LookPart(i, look, kLock)) lock->set_active(false);
    if (i == selected)
      if (auto* button = Part<kick::RectTransform>(LevelsArray[i].LevelParentObj.get()))
        SnapTo(*button);
    if (auto* score = Part<kick::Text>(LookPart(i, look, kScore)))
      score->text = std::to_string(PlayerPrefsManager::GetLevelScoreOfMyTeam(i)) + " - " +
                    std::to_string(PlayerPrefsManager::GetLevelScoreOfOpponent(i));
  }
}

// Moves the one frame onto the level's button as its first child, which is why Look has to skip
// it. Reparenting comes first because the anchored position set at the end is relative to the new
// parent. A level without a button leaves the frame where it is.
void LevelSelection::Highlight(int level) {
  kick::GameObject* frame = LevelHighlighter.get();
  if (!frame || level < 0 || level >= static_cast<int>(LevelsArray.size())) return;
  kick::GameObject* button = LevelsArray[level].LevelParentObj.get();
  if (!button) return;
  frame->transform().set_parent(&button->transform(), true);
  frame->transform().set_as_first_sibling();
  frame->transform().set_position(button->transform().position());
  if (auto* rect = frame->get_component<kick::RectTransform>()) rect->set_anchored_position({0, 0});
}

void LevelSelection::LevelButton() {
  if (leaving_) return;
  auto* events = kick::EventSystem::current(engine());
  kick::GameObject* pressed = events ? events->selected_object() : nullptr;
  int level = -1;
  if (pressed) {
    const std::string& name = pressed->name();
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
    // The whole name has to be a number: "12" selects level 12, while "7b" parses as 7 but stops
    // short of the end and is turned back into -1. A name like "-3" parses fully and is dropped by
    // the check below.
    if (error != std::errc() || end != name.data() + name.size()) level = -1;
  }
  if (level >= 0) {
    // A refused level shows the popup and leaves the highlighter on the earlier choice.
    if (!progression::SelectLevel(level)) {
      menus::Popup(std::string(progression::kLockedLevelMessage), 1.0f, 0.3f);
    } else {
      Highlight(level);
    }
  }
  menus::PlaySfx("DefaultButtonSfx");
}

void LevelSelection::StartButton() {
  if (leaving_) return;
  // Set before anything opens, so a second tap, or a tap on back, cannot open another screen while
  // this one is going.
  leaving_ = true;
  menus::PlaySfx("Play");
  Constants::TeamName = PlayerPrefsManager::TeamName();
  const int level = SelectedLevel();
  // Reads the selected look even when the button shows its normal one, as it does for a level
  // chosen after start(), since a tap moves the highlighter without switching looks.
  auto* opponent = Part<kick::Image>(LookPart(level, kSelectedLook, kOpponentFlag));
  auto* mine = Part<kick::Image>(LookPart(level, kSelectedLook, kMyFlag));
  // Without an opponent sprite, the opponent's name, sprite and kit keep their previous values.
  // The name comes from the sprite's own name, so renaming a flag sprite changes which kit is
  // stored.
  if (opponent && opponent->sprite) {
    Constants::Opponent = opponent->sprite->name;
    Constants::OppositeSprite = opponent->sprite;
    progression::StoreKitOfTitleName(PlayerPrefsManager::kVisitKitKey, Constants::Opponent);
  }
  if (mine) Constants::SelectedSprite = mine->sprite;
  kick::logf("level {} against {}", level, Constants::Opponent);
  Constants::scenetoload = 1;
  menus::OpenScreen(engine(), screens::kLoading);
  menus::RemoveScreen(*this);
  menus::RequestAd("ShowGameinstertitialsAds");
}

void LevelSelection::BackButton() {
  if (leaving_) return;
  leaving_ = true;
  menus::OpenScreen(engine(), std::string(screens::kMenuPrefix) + PreviousMenu);
  menus::RemoveScreen(*this);
  menus::PlaySfx("DefaultButtonSfx");
}

// While the startup choice is still due, the team screen opens and SelectedCountry is left alone;
// otherwise the saved country is restored.
void LevelSelection::CheckChooseTeam() {
  if (PlayerPrefsManager::StartupChooseTeamStatus())
    menus::OpenScreen(engine(), screens::kStartupChooseTeam);
  else
    Constants::SelectedCountry = PlayerPrefsManager::SelectedCountry();
}

// If no kit is stored for the country, index keeps its value and that flag is drawn again. An
// index outside CountryList draws nothing.
void LevelSelection::DrawMyFlags(bool selected_look_on_selected) {
  if (progression::StoreKitOfUpperName(PlayerPrefsManager::kLocalKitKey,
                                       Constants::SelectedCountry))
    index = progression::FlagIndexOfUpperName(Constants::SelectedCountry, index);
  if (index < 0 || index >= static_cast<int>(CountryList.size())) return;
  const std::shared_ptr<kick::Sprite>& flag = CountryList[index];
  const int selected = SelectedLevel();
  for (int i = 0; i < static_cast<int>(LevelsArray.size()); ++i) {
    const int look = selected_look_on_selected && i == selected ? kSelectedLook : kNormalLook;
    if (auto* image = Part<kick::Image>(LookPart(i, look, kMyFlag))) image->sprite = flag;
    // The start action reads the selected look of whichever level is chosen by then, so
    // every level's selected look carries the user's flag too.
    if (auto* image = Part<kick::Image>(LookPart(i, kSelectedLook, kMyFlag))) image->sprite = flag;
  }
}

void LevelSelection::setMyTeamFlag1() {
  DrawMyFlags(false);
}

// Leaves the normal look of the selected level untouched, whereas setMyTeamFlag1 writes both looks
// on each level.
void LevelSelection::setMyTeamFlag() {
  DrawMyFlags(true);
}

void LevelSelection::SnapTo(kick::RectTransform& target) {
  kick::ScrollRect* list = scroll.get();
  kick::RectTransform* content = list ? list->content.get() : nullptr;
  if (!content) return;
  // The button's position is only meaningful once the layout is up to date, and start() may run
  // before the list has been laid out.
  list->force_layout_refresh();
  const kick::Transform& c = content->transform();
  // The content's own position in its local space is the origin, so the result is minus the
  // button's local x: a button 600 units to the right gives an anchored x of -600. Using the
  // content's y for both points leaves the y at 0.
  const kick::Vec3 a = c.inverse_transform_point(c.position());
  const kick::Vec3 b =
      c.inverse_transform_point({target.transform().position().x, c.position().y, 0});
  content->set_anchored_position({a.x - b.x, a.y - b.y});
  list->force_layout_refresh();
}

void LevelSelection::ShowIconAds() {
  menus::ShowPromotedGame(iconAdsButton.get(), currentGamePackageName);
}

void LevelSelection::OnIconClick() {
  // The page opens before the icon is set up again, so it uses the package name held when the
  // player tapped.
  menus::OpenStorePage(engine(), currentGamePackageName);
  ShowIconAds();
}

}  // namespace game
