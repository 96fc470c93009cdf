// Facts about the running application that game code asks for: developer mode, the device's
// language, the platform, internet reachability, quitting.
#pragma once
#include <string>

namespace eng {

class Application {
 public:
  // Debug keys and other developer aids; off for players (the --dev option turns it on).
  static bool isDev() { return dev_; }
  static void setDev(bool dev) { dev_ = dev; }
  // The device language as a name: "English", "German", "Spanish", "French", "Italian",
  // "Portuguese", "Russian" or another language's English name ("Unknown" when not known).
  static std::string systemLanguage();
  static void setSystemLanguage(const std::string& language) { languageOverride_ = language; }
  // "Android", "iOS" or "Desktop".
  static std::string platform();
  static bool internetReachable() { return false; }
  static bool headless() { return headless_; }
  static void setHeadless(bool h) { headless_ = h; }
  static void Quit();

  // SIGINT and SIGTERM ask the running engine to quit at the end of its frame, so that every run
  // mode closes its save, its log and its temporary files; a third one ends the program at once.
  static void InstallStopSignals();
  // The signal that asked to stop (SIGINT, SIGTERM), or 0.
  static int stopSignal();

 private:
  static inline bool dev_ = false;
  static inline bool headless_ = false;
  static inline std::string languageOverride_;
};

}  // namespace eng
