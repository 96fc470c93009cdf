// Loading, showing and the end of an interstitial, with the retry of a failed load spaced out.
#include "shell/Ads.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "shell/AdsInitializer.h"

using namespace eng;

// Runs a loop of load, show and load again, driven by the ad service's callbacks. LoadAd and
// ShowAd hand the service a shared pointer to this component; a finished or failed show ends in
// OnComplete, which tells the listeners and loads the next ad. A failed load schedules LoadAd
// again after retryDelay_. Callbacks can arrive after the scene object is destroyed, so each one
// checks gone_ first.
std::shared_ptr<Ads> Ads::self() { return std::static_pointer_cast<Ads>(shared_from_this()); }

void Ads::Awake() { _adUnitId = Application::platform() == "iOS" ? _iOsAdUnitId : _androidAdUnitId; }

void Ads::OnDestroy() { gone_ = true; }

void Ads::LoadAd() {
  // A direct request replaces a retry that was waiting.
  CancelInvoke("LoadAd");
  Log::Info("Loading Ad: " + _adUnitId);
  AdService::Get().Load(_adUnitId, self());
}

void Ads::ShowAd() {
  Log::Info("Showing Ad: " + _adUnitId);
  AdService::Get().Show(_adUnitId, self());
}

void Ads::OnComplete() {
  // Listeners run before the next load is requested.
  OnAdCompleted.Invoke();
  LoadAd();
}

bool Ads::retryPending() const { return IsInvoking("LoadAd"); }

void Ads::OnAdLoaded(const std::string& placementId) {
  if (gone_) return;
  // A success ends the doubling, so a later failure starts again from the shortest pause.
  retryDelay_ = LOAD_RETRY_FIRST_SECONDS;
}

void Ads::OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) {
  if (gone_) return;
  Log::Error("Error loading Ad Unit: " + placementId + " - " + ErrorName(error) + " - " + message);
  Log::Info("Trying to load an ad again in " + std::to_string(static_cast<int>(std::lround(retryDelay_))) + " s");
  Invoke("LoadAd", retryDelay_);
  // Doubled after it is used: the pauses run 5, 10, 20, 40, 80, 160 and then stay at 160 seconds.
  retryDelay_ = std::min(retryDelay_ * 2, LOAD_RETRY_MAX_SECONDS);
}

void Ads::OnShowFailure(const std::string& placementId, AdShowError error, const std::string& message) {
  if (gone_) return;
  Log::Error("Error showing Ad Unit " + placementId + ": " + ErrorName(error) + " - " + message);
  AdService& service = AdService::Get();
  // A show can fail because start-up never finished; then initialization is tried again, provided
  // the service can be reached.
  if (service.IsReachable() && !service.IsInitialized()) {
    if (AdsInitializer* init = adsInit.get()) init->InitializeAds();
  }
  // Runs whatever the reason for the failure, or listeners waiting for the ad's end would hang.
  OnComplete();
}

void Ads::OnShowStart(const std::string& placementId) {
  if (gone_) return;
  Log::Info("start");
}

void Ads::OnShowClick(const std::string& placementId) {
  if (gone_) return;
  Log::Info("Click");
}

void Ads::OnShowComplete(const std::string& placementId, AdShowCompletionState state) {
  if (gone_) return;
  Log::Info("Complete");
  OnComplete();
}

void Ads::OnAdFinished(const std::string& placementId, AdShowResult result) {
  if (gone_) return;
  Log::Info("Finish");
}

namespace {
const bool registered = [] {
  ComponentType<Ads>("Ads")
      .field("_androidAdUnitId", &Ads::_androidAdUnitId)
      .field("_iOsAdUnitId", &Ads::_iOsAdUnitId)
      .field("adsInit", &Ads::adsInit)
      .field("OnAdCompleted", &Ads::OnAdCompleted)
      .method("LoadAd", &Ads::LoadAd)
      .method("ShowAd", &Ads::ShowAd)
      .method("OnComplete", &Ads::OnComplete);
  return true;
}();
}  // namespace
