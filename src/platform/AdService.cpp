// The ad service in use and the local house-ad service: initialising, loading and showing with
// every answer delivered on a later frame, and the failure modes that let the failure paths run.
#include "platform/AdService.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HouseAd.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {

// Names the ad enums for the log, holds the installed service and implements the desktop one.
// Requests to the desktop service go through one shared State: Initialize sets a timer that ends
// in finishInit, which also starts the loads queued meanwhile; finishLoad marks a placement as
// loaded; Show uses up that mark and puts up the overlay, whose callbacks report a click, a close
// or a loss. The needed order is Initialize, Load, Show, though Load may already be called while
// the start-up is running. Refused requests are answered through the same delayed route as
// accepted ones.
const char* ErrorName(AdInitializationError e) {
  switch (e) {
    case AdInitializationError::InternalError: return "INTERNAL_ERROR";
    case AdInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    // Unknown leaves the switch instead of returning, so it shares the final return with values
    // outside the enum.
    case AdInitializationError::Unknown: break;
  }
  return "UNKNOWN";
}

const char* ErrorName(AdLoadError e) {
  switch (e) {
    case AdLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case AdLoadError::InternalError: return "INTERNAL_ERROR";
    case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::Timeout: return "TIMEOUT";
    case AdLoadError::Unknown: break;
  }
  return "UNKNOWN";
}

const char* ErrorName(AdShowError e) {
  switch (e) {
    case AdShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdShowError::NotReady: return "NOT_READY";
    case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdShowError::NoConnection: return "NO_CONNECTION";
    case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdShowError::InternalError: return "INTERNAL_ERROR";
    case AdShowError::Unknown: break;
  }
  return "UNKNOWN";
}

const char* StateName(AdShowCompletionState s) {
  switch (s) {
    case AdShowCompletionState::Skipped: return "SKIPPED";
    case AdShowCompletionState::Completed: return "COMPLETED";
    case AdShowCompletionState::Unknown: break;
  }
  return "UNKNOWN";
}

bool AdService::IsReachable() const { return Application::internetReachable(); }

namespace {
// A function-local static is built on first use, so the holder is ready even when it is reached
// during static initialisation.
std::shared_ptr<AdService>& installed() {
  static std::shared_ptr<AdService> service;
  return service;
}
}  // namespace

AdService& AdService::Get() {
  auto& s = installed();
  if (!s) s = std::make_shared<LocalAdService>();
  return *s;
}

// Drops the holder's share of the previous service, so a reference from an earlier Get() must not
// be kept across this call unless something else owns that service.
void AdService::SetInstance(std::shared_ptr<AdService> service) { installed() = std::move(service); }

// ---------------------------------------------------------------------------------------------

namespace {

// Answers never come sooner than the next frame, whatever delay was asked for.
constexpr float MIN_ANSWER_SECONDS = 1.0f / 60;

// Compares the owners, not the pointers, so it needs no lock and still works when a listener has
// expired. Two weak pointers match when neither orders before the other.
template <class L>
bool sameListener(const std::weak_ptr<L>& a, const std::weak_ptr<L>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Keeps a listener from being listed twice, so one that asks again while its request is pending is
// still answered once.
template <class L>
void addListener(std::vector<std::weak_ptr<L>>& list, const std::weak_ptr<L>& l) {
  for (auto& x : list)
    if (sameListener(x, l)) return;
  list.push_back(l);
}

const char* modeName(LocalAdService::FailureMode m) {
  switch (m) {
    case LocalAdService::FailureMode::Init: return "init";
    case LocalAdService::FailureMode::Load: return "load";
    case LocalAdService::FailureMode::Show: return "show";
    case LocalAdService::FailureMode::None: break;
  }
  return "none";
}

}  // namespace

// Held by a shared_ptr so that delayed answers and overlay callbacks can keep weak references and
// notice when the service is gone. It has to be created through a shared_ptr, as later() depends
// on weak_from_this().
struct LocalAdService::State : std::enable_shared_from_this<LocalAdService::State> {
  FailureMode mode = FailureMode::None;
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  float closeDelay = CLOSE_DELAY_SECONDS;
  std::function<std::string()> language;
  std::function<std::string(const std::string&)> texts;

  // A start-up in progress, with everyone waiting for it.
  TweenHandle initAnswer;
  std::vector<std::weak_ptr<IAdsInitializationListener>> initWaiters;

  struct PendingLoad {
    TweenHandle answer;  // inactive while the load waits for the start-up
    std::vector<std::weak_ptr<IAdsLoadListener>> listeners;
  };
  std::map<std::string, PendingLoad> loading;
  std::set<std::string> loaded;

  bool showing = false;
  Ref<GameObject> overlay;
  int loadRequests = 0, showRequests = 0;

  // Runs `answer` on a later frame, unless the service is gone by then.
  TweenHandle later(float delay, std::function<void()> answer) {
    std::weak_ptr<State> self = weak_from_this();
    // A delay of 0 is raised to 1/60 s, about 0.017. Answers that capture the state by raw
    // pointer, as in startLoad and Initialize, rely on the check made here before they start.
    return Tweener::DelayedCall(std::max(delay, MIN_ANSWER_SECONDS), [self, answer = std::move(answer)] {
      if (self.lock()) answer();
    });
  }

  // A delivery lost with its engine (tests make several in a row) must not block new requests.
  bool initPending() const { return initAnswer.IsActive(); }
  bool loadPending(const std::string& placement) const {
    auto it = loading.find(placement);
    if (it == loading.end()) return false;
    // A load that has not started yet waits for the start-up.
    return it->second.answer.IsActive() || initPending();
  }

  // A refused load never enters the loading map, so it cannot be joined: two refused requests give
  // two answers, even to the same listener.
  void failLoad(const std::string& placement, std::weak_ptr<IAdsLoadListener> l, AdLoadError e,
                const std::string& message) {
    later(0, [l, placement, e, message] {
      if (auto p = l.lock()) p->OnAdFailedToLoad(placement, e, message);
    });
  }

  void failShow(const std::string& placement, std::weak_ptr<IAdsShowListener> l, AdShowError e,
                const std::string& message) {
    later(0, [l, placement, e, message] {
      if (auto p = l.lock()) p->OnShowFailure(placement, e, message);
    });
  }

  // Expects the placement's entry to hold its listeners already; only the timer is set here. An
  // active timer is what tells a running load from one still waiting for the start-up.
  void startLoad(const std::string& placement) {
    loading[placement].answer = later(LOAD_SECONDS, [this, placement] { finishLoad(placement); });
  }

  void finishLoad(const std::string& placement) {
    auto it = loading.find(placement);
    if (it == loading.end()) return;
    // The entry is removed before any listener is called, so a listener that calls Load again from
    // its callback starts a new load instead of joining the finished one.
    auto listeners = std::move(it->second.listeners);
    loading.erase(it);
    AdLoadError error = AdLoadError::Unknown;
    std::string message;
    // The failure mode is read when the load ends, not when it was requested: setting Load 0.1 s
    // into a 0.25 s load still makes it fail.
    if (mode == FailureMode::Load) {
      error = AdLoadError::NoFill;
      message = "no house ad to fill the placement (failure mode \"load\")";
    } else if (std::string why; !content(&why)) {
      error = AdLoadError::NoFill;
      message = "no house ad to fill the placement: " + why;
    } else {
      // The mark is a set entry, not a count, so loading a placement twice before showing it still
      // allows one show.
      loaded.insert(placement);
      for (auto& l : listeners)
        if (auto p = l.lock()) p->OnAdLoaded(placement);
      return;
    }
    for (auto& l : listeners)
      if (auto p = l.lock()) p->OnAdFailedToLoad(placement, error, message);
  }

  void finishInit() {
    // The waiters are moved out and the handle cleared before the callbacks, so a listener that
    // calls Initialize again after a failure begins a fresh start-up and its new entry is not
    // lost.
    auto waiters = std::move(initWaiters);
    initWaiters.clear();
    initAnswer = TweenHandle();
    if (mode == FailureMode::Init) {
      const std::string message = "the ad service could not start (failure mode \"init\")";
      for (auto& l : waiters)
        if (auto p = l.lock()) p->OnInitializationFailed(AdInitializationError::InternalError, message);
      failWaitingLoads();
      return;
    }
    // Set before the callbacks, so a Load made from OnInitializationComplete starts its timer at
    // once. The loop below then skips that placement because its answer is already active.
    initialized = true;
    for (auto& l : waiters)
      if (auto p = l.lock()) p->OnInitializationComplete();
    // Loads asked for during the start-up go ahead now.
    for (auto& [placement, pending] : loading)
      if (!pending.answer.IsActive()) startLoad(placement);
  }

  // Entries are first moved out of the map and answered afterwards, because a listener may call
  // Load from its callback and change the map during the walk.
  void failWaitingLoads() {
    std::vector<std::pair<std::string, std::vector<std::weak_ptr<IAdsLoadListener>>>> failed;
    for (auto it = loading.begin(); it != loading.end();) {
      if (!it->second.answer.IsActive()) {
        failed.emplace_back(it->first, std::move(it->second.listeners));
        it = loading.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [placement, listeners] : failed)
      for (auto& l : listeners)
        if (auto p = l.lock())
          p->OnAdFailedToLoad(placement, AdLoadError::InitializeFailed, "the ad service did not start");
  }

  std::string currentLanguage() const { return language ? language() : Application::systemLanguage(); }
  // The house ad's content in the current language, its texts from the text source where it has them.
  std::optional<HouseAd::Content> content(std::string* why) const {
    auto c = HouseAd::LoadContent(currentLanguage(), why);
    if (!c || !texts) return c;
    // Pairs each field name with the member it fills. If the source answers "Play" for "cta" and
    // an empty text for "body", the call to action is replaced and the body from the file stays.
    for (const auto& [field, member] : {std::pair{"headline", &HouseAd::Content::headline}, std::pair{"body", &HouseAd::Content::body},
                                        std::pair{"cta", &HouseAd::Content::cta}, std::pair{"tag", &HouseAd::Content::tag}})
      if (std::string text = texts(field); !text.empty()) (*c).*member = text;
    return c;
  }

  // Both parts are needed: if the overlay was destroyed without its callbacks clearing the flag,
  // showing alone would refuse later shows.
  bool overlayUp() const { return showing && overlay.alive(); }
};

LocalAdService::LocalAdService(bool readEnvironment) : s_(std::make_shared<State>()) {
  if (!readEnvironment) return;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv(FAILURE_ENV); env && *env) {
    s_->mode = ParseFailureMode(env);
    if (s_->mode != FailureMode::None)
      Log::Warning(std::string("ads: ") + FAILURE_ENV + "=" + env + ", the house ad service will fail to " +
                   modeName(s_->mode));
  }
}

LocalAdService::~LocalAdService() {
  if (GameObject* o = s_->overlay.get()) {
    // The state still exists while this body runs, so onGone could lock it. It is detached first
    // so that removing the overlay here is not handled as an ad lost from the screen.
    if (auto* ad = o->GetComponent<HouseAd>()) ad->onGone = nullptr;
    GameObject::Destroy(o);
  }
}

LocalAdService::FailureMode LocalAdService::ParseFailureMode(const std::string& text) {
  std::string t = text;
  // Case is ignored, so "LOAD" selects Load. The unsigned char parameter matters because tolower
  // is undefined for negative values other than EOF.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "init") return FailureMode::Init;
  if (t == "load") return FailureMode::Load;
  if (t == "show") return FailureMode::Show;
  if (!t.empty() && t != "none") Log::Warning("ads: unknown failure mode \"" + text + "\" (init, load or show)");
  return FailureMode::None;
}

void LocalAdService::SetFailureMode(FailureMode mode) { s_->mode = mode; }
LocalAdService::FailureMode LocalAdService::failureMode() const { return s_->mode; }
bool LocalAdService::IsInitialized() const { return s_->initialized; }
bool LocalAdService::IsLoaded(const std::string& placementId) const { return s_->loaded.count(placementId) > 0; }
bool LocalAdService::IsShowing() const { return s_->overlayUp(); }
const std::string& LocalAdService::gameId() const { return s_->gameId; }
bool LocalAdService::testMode() const { return s_->testMode; }
// Negative delays become 0. The value is handed to the house ad when it is created, so a change
// applies from the next show on.
void LocalAdService::SetCloseDelay(float seconds) { s_->closeDelay = std::max(0.0f, seconds); }
void LocalAdService::SetLanguageSource(std::function<std::string()> source) { s_->language = std::move(source); }
void LocalAdService::SetTextSource(std::function<std::string(const std::string&)> source) {
  s_->texts = std::move(source);
}
int LocalAdService::loadRequests() const { return s_->loadRequests; }
int LocalAdService::showRequests() const { return s_->showRequests; }

void LocalAdService::Initialize(const std::string& gameId, bool testMode,
                                std::weak_ptr<IAdsInitializationListener> listener) {
  State& s = *s_;
  // Once started, the service stays initialised. Later calls report success whatever id they pass,
  // and the stored game id and test mode remain those of the request that started it.
  if (s.initialized) {
    s.later(0, [listener] {
      if (auto p = listener.lock()) p->OnInitializationComplete();
    });
    return;
  }
  if (s.initPending()) {
    addListener(s.initWaiters, listener);
    return;
  }
  // Nothing is stored for an empty id, so the caller can try again with a valid one.
  if (gameId.empty()) {
    s.later(0, [listener] {
      if (auto p = listener.lock())
        p->OnInitializationFailed(AdInitializationError::InvalidArgument, "the game id is empty");
    });
    return;
  }
  s.gameId = gameId;
  s.testMode = testMode;
  s.initWaiters = {listener};
  s.initAnswer = s.later(INIT_SECONDS, [&s] { s.finishInit(); });
}

void LocalAdService::Load(const std::string& placementId, std::weak_ptr<IAdsLoadListener> listener) {
  State& s = *s_;
  // Counted before the checks, so refused and joined requests are included.
  ++s.loadRequests;
  if (placementId.empty()) {
    s.failLoad(placementId, listener, AdLoadError::InvalidArgument, "the placement id is empty");
    return;
  }
  // Asking again while a load of the placement is under way joins it: one answer per listener.
  if (s.loadPending(placementId)) {
    addListener(s.loading[placementId].listeners, listener);
    return;
  }
  // An entry can remain here with a timer that died with its engine; it is dropped so that the new
  // request starts clean.
  s.loading.erase(placementId);
  if (!s.initialized && !s.initPending()) {
    s.failLoad(placementId, listener, AdLoadError::InitializeFailed, "the ad service is not initialised");
    return;
  }
  // During the start-up the entry is only queued and finishInit starts it. A Load made right after
  // Initialize is thus answered after about 0.1 + 0.25 = 0.35 s.
  s.loading[placementId].listeners = {listener};
  if (s.initialized) s.startLoad(placementId);
}

void LocalAdService::Show(const std::string& placementId, std::weak_ptr<IAdsShowListener> listener) {
  State& s = *s_;
  ++s.showRequests;
  if (placementId.empty())
    return s.failShow(placementId, listener, AdShowError::InvalidArgument, "the placement id is empty");
  if (!s.initialized)
    return s.failShow(placementId, listener, AdShowError::NotInitialized, "the ad service is not initialised");
  // This and the checks around it come before the loaded mark is used up, so a show refused
  // because another ad is up can be repeated later without a new Load.
  if (s.overlayUp())
    return s.failShow(placementId, listener, AdShowError::AlreadyShowing, "another ad is on the screen");
  if (!s.loaded.count(placementId))
    return s.failShow(placementId, listener, AdShowError::NotReady, "no ad is loaded for the placement");
  // One show per load, whether it works or not.
  s.loaded.erase(placementId);
  if (s.mode == FailureMode::Show)
    return s.failShow(placementId, listener, AdShowError::InternalError,
                      "the house ad could not be shown (failure mode \"show\")");
  Engine* engine = Engine::Instance();
  std::string why;
  // The content is read again here, as the language or texts may have changed since the load. A
  // failure from here on has already used up the load, so the caller must load again.
  auto content = s.content(&why);
  if (!engine || !content)
    return s.failShow(placementId, listener, AdShowError::InternalError,
                      engine ? "the house ad could not be built: " + why : "no engine is running");

  HouseAd* ad = HouseAd::Create(engine->persistentRoot(), OVERLAY_NAME, *content, s.closeDelay);
  if (!ad)
    return s.failShow(placementId, listener, AdShowError::InternalError,
                      std::string("the house ad could not be built from ") + HouseAd::PREFAB);
  // Set only once the overlay exists, so a failed build does not block the next show.
  s.showing = true;
  s.overlay = ad->gameObject()->ref();
  // The overlay hangs under the engine's root, not under the service, so its callbacks hold the
  // state weakly and do not keep it alive.
  std::weak_ptr<State> weak = s_;
  auto endShow = [weak] {
    if (auto st = weak.lock()) {
      st->showing = false;
      if (GameObject* o = st->overlay.get()) GameObject::Destroy(o);
      st->overlay.reset();
    }
  };
  ad->onClick = [weak, placementId, listener] {
    if (auto st = weak.lock())
      st->later(0, [placementId, listener] {
        if (auto p = listener.lock()) p->OnShowClick(placementId);
      });
  };
  ad->onClose = [weak, endShow, placementId, listener] {
    // The show is ended before the completion is queued, so by the time OnShowComplete arrives the
    // listener can show another loaded placement without getting AlreadyShowing.
    endShow();
    if (auto st = weak.lock())
      st->later(0, [placementId, listener] {
        if (auto p = listener.lock()) p->OnShowComplete(placementId, AdShowCompletionState::Completed);
      });
  };
  // Covers an overlay that disappears without being closed. The listener gets a failure instead of
  // a completion, possibly after OnShowStart, so it must accept either as the end of a show.
  ad->onGone = [weak, placementId, listener] {
    if (auto st = weak.lock()) {
      st->showing = false;
      st->overlay.reset();
      st->failShow(placementId, listener, AdShowError::InternalError, "the ad was taken off the screen");
    }
  };
  s.later(0, [placementId, listener] {
    if (auto p = listener.lock()) p->OnShowStart(placementId);
  });
}

}  // namespace eng
