// The desktop's notification service (the freedesktop notification interface on the session bus,
// through libnotify). Every call on the service is made by one worker thread, so the game never
// waits on the bus; with no session bus or no notification service the notifications are dropped
// (the in-game banner still shows them) and one line says why; so they are when the library
// cannot be opened.
#pragma once
#include <memory>
#include <string>

#include "platform/SystemNotifier.h"

namespace eng {

class DesktopNotifier : public SystemNotifier {
 public:
  // The notification library, opened when the first notification is shown.
  static constexpr const char* LIBRARY = "libnotify.so.4";

  // `appName` is what the desktop shows as the sender; `library` the file opened for it.
  explicit DesktopNotifier(std::string appName, std::string library = LIBRARY);
  ~DesktopNotifier() override;

  void Show(const ScheduledNotification& notification, const NotificationChannel& channel) override;
  void Withdraw(int id) override;
  void Poll() override;

  // Whether a session bus can be reached without starting one: its address is set, or the user's
  // runtime folder holds its socket. Without one the notifier never touches the bus.
  static bool SessionBusAvailable();
  // For tests: how many notifications the service accepted so far; whether it was found missing.
  int delivered() const;
  bool unreachable() const;
  // Waits (tests only) until every handed-over notification has been dealt with.
  bool WaitIdle(double seconds) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace eng
