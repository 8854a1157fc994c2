#pragma once
// The engine's ads SDK and the frame's side of its main-thread executor: the queued work
// runs first thing in each frame, with the UI events, before any start step. Without an
// installed SDK the desktop one (no ad network) serves.

#include <memory>

#include "platform/ads/ads_sdk.h"
#include "platform/core/engine.h"

namespace kick::ads {

class AdsSystem final : public EngineSystem {
 public:
  explicit AdsSystem(std::unique_ptr<AdsSdk> sdk = nullptr);
  ~AdsSystem() override;

  // The engine's ads system, added with the desktop SDK when there is none yet.
  static AdsSystem& of(Engine& engine);
  // Puts `sdk` under the engine's ads system; do it before the ads manager starts.
  static AdsSystem& install(Engine& engine, std::unique_ptr<AdsSdk> sdk);

  AdsSdk& sdk() { return *sdk_; }

  void ui_events(Engine& engine) override;

 private:
  std::unique_ptr<AdsSdk> sdk_;
};

}  // namespace kick::ads
