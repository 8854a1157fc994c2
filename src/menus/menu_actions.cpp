/*
 * Reaches sounds and popups through their managers' global instances, quietly doing nothing while
 * one is absent, and creates or destroys whole screens through the engine.
 */
#include "menus/menu_actions.h"

#include "audio/audio_manager.h"
#include "menus/info_popup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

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
  // Passing a behaviour from anywhere inside the screen works, since its topmost ancestor goes and
  // takes the rest along.
  kick::GameObject& root = screen.transform().root().game_object();
  if (seconds <= 0) {
    screen.engine().destroy(root);
    return;
  }
  // Held as a Ref and resolved again when the delay ends, because something else may have
  // destroyed the root by then; a plain pointer would dangle.
  kick::Ref<kick::GameObject> doomed(root);
  kick::Engine* engine = &screen.engine();
  screen.invoke(seconds, [engine, doomed] {
    if (kick::GameObject* o = doomed.get()) engine->destroy(*o);
  });
}

void RequestAd(std::string_view name) {}

void OpenAddress(kick::Engine& engine, const std::string& address) {
  if (address.empty()) return;
  kick::logf("open {}", address);
}

void OpenStorePage(kick::Engine& engine, const std::string& package) {
  if (package.empty()) return;
}

void ShowPromotedGame(kick::GameObject* button, std::string& package) {}

void ShowPromotedGames(std::initializer_list<kick::GameObject*> buttons,
                       std::initializer_list<std::string*> packages) {}

}  // namespace menus
