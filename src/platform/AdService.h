// Interstitial advertising behind an interface that a mobile ad SDK adapter implements, and the
// local service used on the desktop: a full-screen house ad promoting the game itself.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError {
  Unknown,
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
};
// How a show ended for the player: watched to the end, or left early.
enum class AdShowCompletionState { Unknown, Skipped, Completed };
// The result an older SDK reports through its single finish callback.
enum class AdShowResult { Failed, Skipped, Finished };

// Error names as ad networks write them ("NO_FILL"), for log lines.
const char* ErrorName(AdInitializationError error);
const char* ErrorName(AdLoadError error);
const char* ErrorName(AdShowError error);
const char* StateName(AdShowCompletionState state);

class IAdsInitializationListener {
 public:
  virtual ~IAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

class IAdsLoadListener {
 public:
  virtual ~IAdsLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) = 0;
};

class IAdsShowListener {
 public:
  virtual ~IAdsShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, AdShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, AdShowCompletionState state) = 0;
  // Older SDKs report the end of a show only through this; the others never call it.
  virtual void OnAdFinished(const std::string& placementId, AdShowResult result) {}
};

// Listeners are held weakly: one that is gone by the time its answer is due is skipped. Every
// answer arrives later on the main thread, never from inside the call that asked, so a listener
// may call the service again from any callback without recursing.
class AdService {
 public:
  virtual ~AdService() = default;

  virtual bool IsInitialized() const = 0;
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode,
                          std::weak_ptr<IAdsInitializationListener> listener) = 0;
  virtual void Load(const std::string& placementId, std::weak_ptr<IAdsLoadListener> listener) = 0;
  virtual void Show(const std::string& placementId, std::weak_ptr<IAdsShowListener> listener) = 0;
  // Whether the ad network can be reached now; by default the device's internet reachability.
  virtual bool IsReachable() const;

  // The service the game uses: the one installed, else a LocalAdService made on first use.
  static AdService& Get();
  // Installs a service (a mobile SDK adapter, or a fresh local one in tests); null goes back to
  // the default.
  static void SetInstance(std::shared_ptr<AdService> service);
};

// The desktop service. Initialising, loading and showing always succeed unless a failure mode is
// set; a show puts the house ad over everything under the engine's surviving root, and it
// completes when the player closes it (the close button appears after CLOSE_DELAY_SECONDS).
//
// Failure modes come from SetFailureMode or, when the service is made, from the environment
// variable NINEFOLD_ADS_FAIL = "init", "load" or "show".
class LocalAdService : public AdService {
 public:
  enum class FailureMode { None, Init, Load, Show };

  static constexpr const char* FAILURE_ENV = "NINEFOLD_ADS_FAIL";
  static constexpr float INIT_SECONDS = 0.1f;
  static constexpr float LOAD_SECONDS = 0.25f;
  static constexpr float CLOSE_DELAY_SECONDS = 3;
  // The surviving root's child that shows the ad.
  static constexpr const char* OVERLAY_NAME = "HouseAd";

  // With readEnvironment, NINEFOLD_ADS_FAIL sets the starting failure mode.
  explicit LocalAdService(bool readEnvironment = true);
  ~LocalAdService() override;

  bool IsInitialized() const override;
  bool IsSupported() const override { return true; }
  void Initialize(const std::string& gameId, bool testMode,
                  std::weak_ptr<IAdsInitializationListener> listener) override;
  void Load(const std::string& placementId, std::weak_ptr<IAdsLoadListener> listener) override;
  void Show(const std::string& placementId, std::weak_ptr<IAdsShowListener> listener) override;
  // The house ad needs no network.
  bool IsReachable() const override { return true; }

  void SetFailureMode(FailureMode mode);
  FailureMode failureMode() const;
  // "init", "load", "show" or "none"/"" (anything else: None, with a warning).
  static FailureMode ParseFailureMode(const std::string& text);

  bool IsLoaded(const std::string& placementId) const;
  bool IsShowing() const;
  const std::string& gameId() const;
  bool testMode() const;
  // Seconds before the close button appears (CLOSE_DELAY_SECONDS unless changed).
  void SetCloseDelay(float seconds);
  // Where the house ad takes its language from ("English", "German", ...); by default the
  // device's language.
  void SetLanguageSource(std::function<std::string()> source);
  // Where the house ad takes its texts from: asked for "headline", "body", "cta" and "tag" in the
  // current language. An empty answer (or no source) keeps the house ad file's own text.
  void SetTextSource(std::function<std::string(const std::string& field)> source);

  // Requests the service has answered or still has to: for tests that check nothing loops.
  int loadRequests() const;
  int showRequests() const;

  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace eng
