// The interstitial between matches: loads one placement through the ad service, shows it when the
// end of a match asks, and raises OnAdCompleted when the ad is over or could not be shown, so that
// whatever waits for it goes on.
#pragma once
#include <memory>
#include <string>

#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class AdsInitializer;

class Ads : public eng::Component, public eng::IAdsLoadListener, public eng::IAdsShowListener {
 public:
  // A failed load is tried again after a pause that doubles each time up to the longest one, so
  // a service that keeps failing is not asked again and again without end.
  static constexpr float LOAD_RETRY_FIRST_SECONDS = 5;
  static constexpr float LOAD_RETRY_MAX_SECONDS = 160;

  std::string _androidAdUnitId = "Interstitial_Android";
  std::string _iOsAdUnitId = "Interstitial_iOS";
  std::string _adUnitId;
  eng::Ref<AdsInitializer> adsInit;
  eng::Event<> OnAdCompleted;

  void Awake() override;
  void OnDestroy() override;

  void LoadAd();
  void ShowAd();
  void OnComplete();

  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, eng::AdLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& placementId, eng::AdShowError error, const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, eng::AdShowCompletionState state) override;
  void OnAdFinished(const std::string& placementId, eng::AdShowResult result) override;

  // The pause before the next retry of a failed load.
  float retryDelay() const { return retryDelay_; }
  bool retryPending() const;

 private:
  std::shared_ptr<Ads> self();
  float retryDelay_ = LOAD_RETRY_FIRST_SECONDS;
  bool gone_ = false;
};
