/*
 * Turns the card under a picker's ray into its side's team. Each frame takes the flag from the hit
 * object's first child, and the upper-cased sprite name becomes the label, the team name in
 * Constants and the key for finding the kit. isPlayerTeam decides which side's values are written,
 * so two pickers can work next to each other. SelectButton and BackButton share leaving_, so the
 * first press wins.
 */
#include "menus/mode_selection.h"

#include <algorithm>
#include <cctype>

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<ModeSelection> ModeSelection::Instance;
const RunState::Reset kForgetPicker([] { ModeSelection::Instance.reset(); });

namespace {

std::string Upper(std::string text) {
  // The parameter is unsigned because toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The side's kit from the table; the store is written only when the colour changes (the
// same value again would be a write a frame).
void StoreKit(std::string_view key, const std::string& label) {
  const progression::NationalTeam* team = progression::FindByUpperName(label);
  // A label that is not in the table leaves the previously stored kit in place.
  if (!team) return;
  if (PlayerPrefsManager::GetString(key, "") != team->kit)
    PlayerPrefsManager::SetString(key, team->kit);
}

}  // namespace

void ModeSelection::start() {
  // With two pickers on the screen, this ends up holding the one that started last.
  Instance = this;
  menus::RequestAd("LoadGameInstertitialsAds");
}

void ModeSelection::frame_step() {
  kick::PhysicsWorld* world = engine().system<kick::PhysicsWorld>();
  kick::GameObject* origin = RayCastPoint.get();
  if (!world || !origin) return;
  // The mask is every bit except bit 8, so the ray passes through that layer and can hit the
  // others.
  const auto hit = world->raycast(origin->transform().position(), transform().forward(),
                                  kick::PhysicsWorld::kUnlimited, ~(1u << kIgnoredLayer));
  if (!hit || !hit->object) {
    // Logged on the change from a card to none, not on each empty frame. The flag starts true, so
    // a miss on the very first frame is logged too.
    if (saw_card_) kick::log_line("ModeSelection: no team card under the ray");
    saw_card_ = false;
    return;
  }
  saw_card_ = true;
  kick::GameObject* first = hit->object->child(0);
  kick::Image* flag = first ? first->get_component<kick::Image>() : nullptr;
  // As with a miss, the side keeps its last choice when the card has no flag to read.
  if (!flag || !flag->sprite) return;

  const std::string label = Upper(flag->sprite->name);
  if (kick::Image* shown = Team.get()) {
    shown->sprite = flag->sprite;
    if (kick::GameObject* caption = shown->game_object().child(0))
      if (auto* text = caption->get_component<kick::Text>()) text->text = label;
  }
  if (isPlayerTeam) {
    Constants::SelectedSprite = flag->sprite;
    StoreKit(PlayerPrefsManager::kLocalKitKey, label);
    Constants::TeamName = label;
  } else {
    Constants::OppositeSprite = flag->sprite;
    StoreKit(PlayerPrefsManager::kVisitKitKey, label);
    Constants::Opponent = label;
  }
}

void ModeSelection::SelectButton() {
  if (leaving_) return;
  leaving_ = true;
  menus::PlaySfx("Play");
  engine().resources().unload_unused();
  Constants::scenetoload = 1;
  Constants::CurrentMode = progression::kVsMode;
  menus::OpenScreen(engine(), screens::kLoading);
  engine().destroy(game_object());
  menus::RequestAd("ShowGameinstertitialsAds");
}

void ModeSelection::BackButton() {
  if (leaving_) return;
  leaving_ = true;
  menus::PlaySfx("DefaultButtonSfx");
  engine().resources().unload_unused();
  menus::OpenScreen(engine(), std::string(screens::kMenuPrefix) + PreviousMenu);
  // The screen to remove is two levels above the picker. If either level is missing, just the
  // picker's own object is destroyed.
  kick::GameObject* up = game_object().parent();
  kick::GameObject* root = up ? up->parent() : nullptr;
  engine().destroy(root ? *root : game_object());
}

}  // namespace game
