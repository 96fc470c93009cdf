// Fuzzes the saved notification book (channels, notifications, ids, fire times): any text in the
// store must be read as far as it makes sense or be dropped with a warning, and scheduling,
// delivering and cancelling must still work on what was read.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono;
  static bool quiet = [] {
    eng::Log::SetEcho(false);
    // A fixed clock: the run does not depend on when it is made.
    eng::NotificationScheduler::SetClock([] { return eng::NotificationScheduler::Clock::time_point(seconds(1'700'000'000)); });
    return true;
  }();
  (void)quiet;
  eng::PrefsStore::SetString(eng::NotificationScheduler::PREFS_KEY, std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& n : eng::NotificationScheduler::All()) (void)eng::NotificationScheduler::Status(n.id);
  (void)eng::NotificationScheduler::GetChannel("reward_id");
  eng::NotificationScheduler::RegisterChannel({"reward_id", "Rewards", "", eng::NotificationScheduler::IMPORTANCE_DEFAULT});
  int id = eng::NotificationScheduler::Schedule(
      {"Ready", "Come back", eng::NotificationScheduler::Now() + hours(8), ""}, "reward_id");
  (void)eng::NotificationScheduler::DeliverDue();
  eng::NotificationScheduler::Cancel(id);
  return 0;
}
