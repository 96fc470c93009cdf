// Ad service start-up for the scene, and the house ad's language following the game's.
#include "shell/AdsInitializer.h"

#include <map>

#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "shell/Ads.h"
#include "shell/LocalizationManager.h"

using namespace eng;

void AdsInitializer::Awake() {
  // The desktop's house ad speaks the language the player chose, not the device's.
  if (auto* local = dynamic_cast<LocalAdService*>(&AdService::Get())) {
    local->SetLanguageSource([] { return LocalizationManager::Language(); });
    local->SetTextSource(HouseAdText);
  }
  InitializeAds();
}

std::string AdsInitializer::HouseAdText(const std::string& field) {
  // The house ad's texts are the game's like every other text: they come from the tables.
  static const std::map<std::string, std::string> keys = {
      {"headline", "ad_house_headline"}, {"body", "ad_house_text"}, {"cta", "ad_house_cta"}, {"tag", "ad_label"}};
  auto key = keys.find(field);
  if (key == keys.end()) return "";
  try {
    return LocalizationManager::Localize(key->second);
  } catch (const std::exception& e) {
    Log::Warning(std::string("the house ad keeps its own text: ") + e.what());
    return "";
  }
}

void AdsInitializer::InitializeAds() {
  // Each store has its own game id at the ad network.
  _gameId = Application::platform() == "iOS" ? _iOSGameId : _androidGameId;
  AdService& service = AdService::Get();
  if (service.IsInitialized() || !service.IsSupported()) return;
  Log::Info("Initializing ads for game " + _gameId + (_testMode ? " (test mode)" : ""));
  service.Initialize(_gameId, _testMode, std::static_pointer_cast<AdsInitializer>(shared_from_this()));
}

void AdsInitializer::OnInitializationComplete() {
  Log::Info("Ads initialization complete.");
  if (Ads* a = ads.get())
    a->LoadAd();
  else
    Log::Warning("AdsInitializer has no Ads component to load an ad");
}

void AdsInitializer::OnInitializationFailed(AdInitializationError error, const std::string& message) {
  Log::Error(std::string("Ads initialization failed: ") + ErrorName(error) + " - " + message);
}

namespace {
const bool registered = [] {
  ComponentType<AdsInitializer>("AdsInitializer")
      .field("_androidGameId", &AdsInitializer::_androidGameId)
      .field("_iOSGameId", &AdsInitializer::_iOSGameId)
      .field("_testMode", &AdsInitializer::_testMode)
      .field("ads", &AdsInitializer::ads)
      .method("InitializeAds", &AdsInitializer::InitializeAds);
  return true;
}();
}  // namespace
