// Starts the ad service when the scene starts and, once it is ready, has the scene's Ads
// component load its first ad.
#pragma once
#include <string>

#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Ads;

class AdsInitializer : public eng::Component, public eng::IAdsInitializationListener {
 public:
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = false;
  std::string _gameId;
  eng::Ref<Ads> ads;

  void Awake() override;
  // Starts the service unless it is running already (also after a failed show).
  void InitializeAds();

  // The house ad's text for one of its fields ("headline", "body", "cta", "tag") in the current
  // language, from the localization tables; empty when the tables have none.
  static std::string HouseAdText(const std::string& field);

  void OnInitializationComplete() override;
  void OnInitializationFailed(eng::AdInitializationError error, const std::string& message) override;
};
