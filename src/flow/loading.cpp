#include "flow/loading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ads_hooks.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"

namespace game {

void Loading::start() {
  AdsHooks::Request("ShowRectBannerAd");
  start_routine(LoadLevel());
  initializeTime = static_cast<float>(engine().time().scene_time());
}

void Loading::frame_step() {
  CountDown();
}

void Loading::on_destroy() {
  AdsHooks::Request("DestroyRectBannerAd");
}

kick::Routine Loading::LoadLevel() {
  co_await kick::wait_seconds(loadingTime);
  engine().load_scene(Constants::scenetoload);
}

void Loading::CountDown() {
  // Written as "not within" so a time that is not a number stops the refresh too.
  if (!(startTime <= loadingTime)) return;
  // The start is kept as a float: late in a long scene it can round a little past the
  // clock, which is no time at all rather than a bar below empty that stops there.
  const double elapsed = std::max(0.0, engine().time().scene_time() - initializeTime);
  // Past loadingTime the bar runs back down until the scene replaces the screen.
  startTime = static_cast<float>(std::abs(elapsed - loadingTime));
  loadingValue = 1 - startTime / loadingTime;
  if (loadingBar) loadingBar->fill_amount = loadingValue;
  // Never below empty on the screen, even when the scene never comes.
  if (loadingText)
    loadingText->text =
        std::to_string(static_cast<long>(std::floor(std::max(0.0f, loadingValue) * 100))) + "%";
}

}  // namespace game
