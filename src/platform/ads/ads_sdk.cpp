/*
 * Decides for each event, by the flag's value when it is raised, between queueing and running it.
 */
#include "platform/ads/ads_sdk.h"

namespace kick::ads {

void AdsSdk::raise(std::function<void()> event) {
  if (!event) return;
  if (events_on_main_thread_)
    executor_.post(std::move(event));
  else
    event();
}

}  // namespace kick::ads
