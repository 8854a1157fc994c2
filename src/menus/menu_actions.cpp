/*
 * Small helpers through which the menu screens reach the sounds, the popup, the templates and the
 * ads. Those that use a manager's or the popup's instance look it up on each call and do nothing
 * while there is none, so a screen may call them before the managers exist.
 */
#include "menus/menu_actions.h"

#include "ads/ads_hooks.h"
#include "ads/ads_manager.h"
#include "audio/audio_manager.h"
#include "menus/info_popup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/url_opener.h"

namespace game {

namespace menus {

void PlaySfx(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->playSFX(std::string(name));
}

void Popup(const std::string& text, float duration, float fade) {
  if (InfoPopup* popup = InfoPopup::instance.get()) popup->ShowMessage(text, duration, fade);
}

kick::GameObject* OpenScreen(kick::Engine& engine, std::string_view path) {
  return engine.templates().instantiate(path);
}

void RemoveScreen(kick::Behaviour& screen, double seconds) {
  kick::GameObject& root = screen.transform().root().game_object();
  if (seconds <= 0) {
    screen.engine().destroy(root);
    return;
  }
  // The delayed call holds a Ref, not a plain pointer: if something else destroys the root during
  // the wait, the lookup gives null and nothing is destroyed twice.
  kick::Ref<kick::GameObject> doomed(root);
  kick::Engine* engine = &screen.engine();
  screen.invoke(seconds, [engine, doomed] {
    if (kick::GameObject* o = doomed.get()) engine->destroy(*o);
  });
}

void RequestAd(std::string_view name) {
  // A string_view need not end in a zero byte, so it is copied first. The pointer is valid just
  // for the duration of this call.
  AdsHooks::Request(std::string(name).c_str());
}

void OpenAddress(kick::Engine& engine, const std::string& address) {
  if (address.empty()) return;  // not configured
  kick::UrlOpener::of(engine).open(address);
}

void OpenStorePage(kick::Engine& engine, const std::string& package) {
  if (package.empty()) return;
  if (AdsManager* ads = AdsManager::Instance.get()) ads->OpenStorePage(package);
}

void ShowPromotedGame(kick::GameObject* button, std::string& package) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowSingleIcon(button, package);
}

void ShowPromotedGames(const std::array<kick::GameObject*, 3>& buttons,
                       const std::array<std::string*, 3>& packages) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowThreeIcons(buttons, packages);
}

}  // namespace menus

}  // namespace game
