// Device facts from SDL and the environment.
#include "platform/Application.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

#include "platform/Engine.h"

namespace eng {

std::string Application::systemLanguage() {
  if (!languageOverride_.empty()) return languageOverride_;
  std::string code;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) code = locales[0].language;
    SDL_free(locales);
  }
  if (code.empty())
    if (const char* lang = std::getenv("LANG")) code = std::string(lang).substr(0, 2);
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"de", "German"}, {"es", "Spanish"}, {"fr", "French"}, {"it", "Italian"},
      {"pt", "Portuguese"}, {"ru", "Russian"}, {"nl", "Dutch"}, {"pl", "Polish"}, {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"}};
  for (auto& [c, n] : names)
    if (code == c) return n;
  return "Unknown";
}

std::string Application::platform() {
  std::string p = SDL_GetPlatform();
  if (p == "Android") return "Android";
  if (p == "iOS") return "iOS";
  return "Desktop";
}

void Application::Quit() {
  if (Engine* e = Engine::Instance()) e->Quit();
}

namespace {
volatile std::sig_atomic_t stopSignal_ = 0;
volatile std::sig_atomic_t stopRequests_ = 0;

void onStopSignal(int signal) {
  stopSignal_ = signal;
  stopRequests_ = stopRequests_ + 1;
  if (stopRequests_ >= 3) {
    // Asked three times: the clean stop is stuck somewhere; leave the way the signal would.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}
}  // namespace

void Application::InstallStopSignals() {
  // SDL would turn the signals into a window-close event that only a polling loop sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int Application::stopSignal() { return stopSignal_; }

}  // namespace eng
