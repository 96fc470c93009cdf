// Local notifications: channels, notifications scheduled for a time, their status and cancelling,
// kept in the PrefsStore so that a restart keeps them. The desktop has no notification area, so a
// notification that comes due is shown in the game as a banner at the top of the screen.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class SystemNotifier;

enum class NotificationStatus { Unknown, Scheduled, Delivered, Canceled };
const char* StatusName(NotificationStatus status);

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  // 0 none (never shown), 1 min, 2 low, 3 default, 4 high.
  int importance = 3;
};

struct Notification {
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
  // A picture resource for the banner ("Graphics/UI/chest"); empty: the game's logo.
  std::string largeIcon;
};

struct ScheduledNotification {
  int id = 0;
  Notification notification;
  std::string channelId;
  NotificationStatus status = NotificationStatus::Unknown;
};

class NotificationScheduler {
 public:
  using Clock = std::chrono::system_clock;

  // The one PrefsStore key holding channels and notifications, as JSON text.
  static constexpr const char* PREFS_KEY = "notifications";
  static constexpr int FORMAT_VERSION = 1;
  static constexpr int IMPORTANCE_NONE = 0;
  static constexpr int IMPORTANCE_DEFAULT = 3;
  // Delivered and cancelled notifications kept for status questions; older ones are forgotten.
  static constexpr int KEEP_FINISHED = 20;
  static constexpr const char* DEFAULT_ICON = "Graphics/UI/logo";

  // Adds or replaces a channel.
  static void RegisterChannel(const NotificationChannel& channel);
  static std::optional<NotificationChannel> GetChannel(const std::string& id);

  // Schedules on a registered channel and returns the notification's id (1 or more); 0, with a
  // logged error, when the channel is unknown. A fire time in the past makes it due at once.
  static int Schedule(const Notification& notification, const std::string& channelId);
  static NotificationStatus Status(int id);
  static std::optional<ScheduledNotification> Get(int id);
  static std::vector<ScheduledNotification> All();

  // A scheduled or delivered notification becomes cancelled; false when there is none by the id.
  static bool Cancel(int id);
  // Every scheduled and every delivered notification.
  static void CancelAll();
  static void CancelAllScheduled();
  // Takes delivered notifications off the screen.
  static void CancelAllDisplayed();

  // Marks every scheduled notification whose time has come as delivered and returns them, oldest
  // first. The banner presenter calls it; tests may too.
  static std::vector<ScheduledNotification> DeliverDue();

  // Puts the banner presenter under the engine's surviving root if it is not there yet. Every
  // call above does it too; the program calls it at start so that notifications that came due
  // while the game was closed show at once.
  static void Install();

  // Where due notifications also go: the system's notification service (the program sets the
  // desktop's; none by default, as in tests). Notifications taken back are withdrawn there too.
  static void SetSystemNotifier(std::shared_ptr<SystemNotifier> notifier);
  static SystemNotifier* GetSystemNotifier();

  static Clock::time_point Now();
  // Replaces the wall clock (tests); an empty function restores it.
  static void SetClock(std::function<Clock::time_point()> clock);
};

}  // namespace eng
