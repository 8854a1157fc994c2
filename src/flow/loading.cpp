#include "flow/loading.h"

#include <cmath>
#include <string>

#include "ads/ads_hooks.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"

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
  const double elapsed = engine().time().scene_time() - initializeTime;
  // Past loadingTime the bar runs back down until the scene replaces the screen.
  startTime = static_cast<float>(std::abs(elapsed - loadingTime));
  loadingValue = 1 - startTime / loadingTime;
  if (loadingBar) loadingBar->fill_amount = loadingValue;
  if (loadingText)
    loadingText->text = std::to_string(static_cast<long>(std::floor(loadingValue * 100))) + "%";
}
