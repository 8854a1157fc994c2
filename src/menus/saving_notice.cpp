#include "menus/saving_notice.h"

#include "platform/store/prefs_store.h"
#include "platform/ui/messages.h"
#include "progress/player_prefs_manager.h"

namespace game {

void SavingNotice::after_frame_steps(kick::Engine& engine) {
  kick::PrefsStore& store = PlayerPrefsManager::Store();
  const double now = engine.time().unscaled_time();
  if (store.unsaved_changes() > 0 && now >= next_retry_) {
    next_retry_ = now + kRetrySeconds;
    store.retry_saving();
  }
  // Told when there is a popup to tell it with: the start-up brings it up.
  kick::Messages& messages = kick::Messages::of(engine);
  if (messages.has_board() && store.stop_to_tell())
    messages.show(kMessage, kShownSeconds, kFadeSeconds);
}

}  // namespace game
