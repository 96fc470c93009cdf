// Where a due notification goes besides the in-game banner: the operating system's notification
// service (the desktop's over D-Bus, a phone's through its SDK) or a test's recorder.
#pragma once
#include <string>

#include "platform/NotificationScheduler.h"

namespace eng {

class SystemNotifier {
 public:
  virtual ~SystemNotifier() = default;
  // Hands the notification over; returns at once, whether or not a service is there to take it.
  virtual void Show(const ScheduledNotification& notification, const NotificationChannel& channel) = 0;
  // Takes a notification shown earlier off the system's list, where the service allows it.
  virtual void Withdraw(int id) = 0;
  // Main thread, every presenter poll: reports what the service answered meanwhile to the log.
  virtual void Poll() {}
};

}  // namespace eng
