// Local notifications: channels, scheduling with status and cancelling, the shop's resend
// sequence, persistence across a reopened store, damaged saved text, and the in-game banner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/NotificationToast.h"
#include "platform/PrefsStore.h"
#include "platform/Sprite.h"
#include "platform/SystemNotifier.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Exercises the static NotificationScheduler against a preferences store in a temporary directory
// and a clock that moves only when a test changes now. The scheduler keeps its channels and
// notifications as text in that store, so the tests reopen it, erase it or put damaged text into
// it to see what is read back. Where an engine is created, its frames deliver what is due and show
// the banners; otherwise a test asks for delivery itself. TearDown drops the engine before it
// closes the store and removes the directory.
class NotificationSchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ninefold-notes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(PrefsStore::Open(dir));
    now = NotificationScheduler::Clock::time_point(std::chrono::seconds(1'750'000'000));
    // The function reads now on each call, so assigning to now moves the scheduler's time. It
    // captures this fixture, which is why each SetUp installs its own.
    NotificationScheduler::SetClock([this] { return now; });
  }
  void TearDown() override {
    engine.reset();
    PrefsStore::Close();
    std::error_code ec;
    // The overload with an error code does not throw when the removal fails.
    fs::remove_all(dir, ec);
  }

  // The channel and notification the shop sends when a shop period starts.
  static NotificationChannel rewardChannel() { return {"reward_id", "Reward Channel", "Reward notification", 3}; }
  // The time is relative to the test clock; a negative one makes a notification that is already
  // due.
  Notification reward(std::chrono::seconds in) const {
    return {"Your free card is ready!", "New cards have arrived in the shop. Come and claim your free one!", now + in,
            "Graphics/UI/chest"};
  }
  // Null while no banner is up, which the tests use to tell that it has gone or has not come yet.
  GameObject* banner() const {
    return engine->persistentRoot()->Find(std::string(NotificationToast::OBJECT_NAME) + "/Banner");
  }

  std::string dir;
  NotificationScheduler::Clock::time_point now;
  // Empty unless a test creates it; the tests of the scheduler alone need no frames.
  std::unique_ptr<Engine> engine;
};

TEST_F(NotificationSchedulerTest, ScheduleAskAndCancel) {
  NotificationScheduler::RegisterChannel(rewardChannel());
  auto channel = NotificationScheduler::GetChannel("reward_id");
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->name, "Reward Channel");
  EXPECT_EQ(channel->importance, 3);

  int id = NotificationScheduler::Schedule(reward(8h), "reward_id");
  // Ids are positive because 0 is the answer when scheduling is refused, as for the unknown
  // channel below.
  EXPECT_GT(id, 0);
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Scheduled);
  auto n = NotificationScheduler::Get(id);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->notification.title, "Your free card is ready!");
  EXPECT_EQ(n->notification.fireTime, now + 8h);
  EXPECT_EQ(n->channelId, "reward_id");

  int other = NotificationScheduler::Schedule(reward(1h), "reward_id");
  EXPECT_NE(other, id);
  EXPECT_TRUE(NotificationScheduler::Cancel(id));
  // A cancelled notification stays on record with its status; Unknown is for ids the scheduler
  // does not hold.
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Canceled);
  EXPECT_EQ(NotificationScheduler::Status(other), NotificationStatus::Scheduled);
  EXPECT_FALSE(NotificationScheduler::Cancel(12345));
  EXPECT_EQ(NotificationScheduler::Status(12345), NotificationStatus::Unknown);

  // An unknown channel: refused and logged.
  LogCapture log;
  EXPECT_EQ(NotificationScheduler::Schedule(reward(1h), "no_such_channel"), 0);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(NotificationSchedulerTest, TheShopsResendLeavesExactlyOnePendingNotification) {
  NotificationScheduler::RegisterChannel(rewardChannel());
  NotificationScheduler::Schedule(reward(-1h), "reward_id");
  // Delivery turns the overdue notification into a Delivered one, giving CancelAllDisplayed
  // something to clear.
  ASSERT_EQ(NotificationScheduler::DeliverDue().size(), 1u);  // one on display from before

  NotificationScheduler::CancelAllDisplayed();
  NotificationScheduler::RegisterChannel(rewardChannel());
  int first = NotificationScheduler::Schedule(reward(8h), "reward_id");
  if (NotificationScheduler::Status(first) == NotificationStatus::Scheduled) {
    // Without this the first notification would stay beside the second and two would be pending.
    NotificationScheduler::CancelAll();
    NotificationScheduler::Schedule(reward(8h), "reward_id");
  }
  int pending = 0;
  for (auto& n : NotificationScheduler::All()) {
    // The one delivered at the start must have lost that status when the displayed ones were
    // cancelled.
    EXPECT_NE(n.status, NotificationStatus::Delivered);
    if (n.status == NotificationStatus::Scheduled) {
      ++pending;
      EXPECT_EQ(n.notification.fireTime, now + 8h);
    }
  }
  EXPECT_EQ(pending, 1);
}

TEST_F(NotificationSchedulerTest, ARestartKeepsChannelsNotificationsAndIds) {
  NotificationScheduler::RegisterChannel(rewardChannel());
  int id = NotificationScheduler::Schedule(reward(8h), "reward_id");
  int gone = NotificationScheduler::Schedule(reward(2h), "reward_id");
  NotificationScheduler::Cancel(gone);
  // The channel is in the store already, with no separate call to save.
  EXPECT_TRUE(PrefsStore::GetString(NotificationScheduler::PREFS_KEY).find("\"reward_id\"") != std::string::npos);

  // Closing and reopening the store stands in for a restart: what follows has to come from the
  // saved text.
  PrefsStore::Close();
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_TRUE(NotificationScheduler::GetChannel("reward_id"));
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Scheduled);
  EXPECT_EQ(NotificationScheduler::Status(gone), NotificationStatus::Canceled);
  EXPECT_EQ(NotificationScheduler::Get(id)->notification.fireTime, now + 8h);
  // Numbering goes on after the restart. Beginning again at a low id could hand out one that a
  // kept notification still has.
  EXPECT_GT(NotificationScheduler::Schedule(reward(1h), "reward_id"), gone);

  // Erasing the saved data (the reset button) forgets them all.
  PrefsStore::DeleteAll();
  // The store stays open here, so the scheduler has to notice that its saved text is gone instead
  // of answering from memory.
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Unknown);
  EXPECT_FALSE(NotificationScheduler::GetChannel("reward_id"));
}

TEST_F(NotificationSchedulerTest, DamagedSavedTextStartsEmptyAndIsReplacedOnTheNextChange) {
  // A list nested a million levels deep (reading a value copies it, one call per level).
  const std::string deep = "{\"channels\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
  // In turn: text that is no JSON, JSON that is not an object, an id of the wrong type, and the
  // deep nesting.
  for (const std::string& bad : {std::string("{not json"), std::string("[1, 2]"),
                                 std::string(R"({"notifications": [{"id": "x"}]})"), deep}) {
    // Cut short because the last text is two million characters long.
    SCOPED_TRACE(bad.substr(0, 40));
    // From the second round on, this replaces the text the scheduler wrote itself, so it also has
    // to read again when the stored text changes under it.
    PrefsStore::SetString(NotificationScheduler::PREFS_KEY, bad);
    LogCapture log;
    EXPECT_TRUE(NotificationScheduler::All().empty());
    // One warning for each damaged text, not one for each entry in it.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    NotificationScheduler::RegisterChannel(rewardChannel());
    int id = NotificationScheduler::Schedule(reward(1h), "reward_id");
    EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Scheduled);
  }
}

// Saved numbers the game never writes: a fire time of 2^63-1 seconds (nanoseconds would overflow),
// ids, importance and version at or past the integer limit. Brought into range with a warning;
// nothing wraps (the sanitized build reports any overflow).
TEST_F(NotificationSchedulerTest, SavedNumbersAtTheIntegerLimitsAreBroughtIntoRange) {
  PrefsStore::SetString(NotificationScheduler::PREFS_KEY, R"({"version": 1.7e25, "nextId": 2147483647,
      "channels": [{"id": "reward_id", "name": "Rewards", "importance": 1e300}],
      "notifications": [
        {"id": 7, "channel": "reward_id", "title": "Far", "text": "t", "fireTime": 9223372036854775807, "status": "scheduled"},
        {"id": 8, "channel": "reward_id", "title": "Early", "text": "t", "fireTime": -9223372036854775808, "status": "scheduled"},
        {"id": 9, "channel": "reward_id", "title": "Float", "text": "t", "fireTime": 1e30, "status": "scheduled"},
        {"id": 2147483647, "channel": "reward_id", "title": "Last", "text": "t", "fireTime": 10, "status": "scheduled"}]})");
  LogCapture log;
  auto all = NotificationScheduler::All();
  EXPECT_EQ(log.count(LogLevel::Warning), 7) << "newer version, next id, importance, three times, the last id";
  ASSERT_EQ(all.size(), 3u) << "the id at the limit is dropped";
  // The clock's last whole second: 11.04.2262 23:47:16 UTC where it counts nanoseconds.
  const long long LAST_SECOND = std::min<long long>(
      253402300799, std::chrono::duration_cast<std::chrono::seconds>(NotificationScheduler::Clock::duration::max()).count());
  // Turns a fire time back into whole seconds, the unit of the saved text.
  auto seconds = [](const ScheduledNotification& n) {
    return std::chrono::duration_cast<std::chrono::seconds>(n.notification.fireTime.time_since_epoch()).count();
  };
  EXPECT_EQ(seconds(all[0]), LAST_SECOND);
  // A time before the epoch is raised to 0, while the two far ahead are lowered to the last
  // second.
  EXPECT_EQ(seconds(all[1]), 0);
  EXPECT_EQ(seconds(all[2]), LAST_SECOND);
  // Compared with the real clock, not the test's now.
  EXPECT_GT(all[0].notification.fireTime, NotificationScheduler::Clock::now()) << "far ahead, not wrapped into the past";
  ASSERT_TRUE(NotificationScheduler::GetChannel("reward_id"));
  // 1e300 does not fit an int, so it has to be limited before it is converted; 4 is the upper
  // bound.
  EXPECT_EQ(NotificationScheduler::GetChannel("reward_id")->importance, 4);
  int id = NotificationScheduler::Schedule(reward(1h), "reward_id");
  // The saved next id could not be counted up any further. Numbering resumes above the highest
  // kept id, 9, and far enough from the limit to go on.
  EXPECT_GT(id, 9);
  EXPECT_LT(id, 1'000'000'000);
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Scheduled);
}

TEST_F(NotificationSchedulerTest, FinishedNotificationsAreForgottenBeyondTheKeptOnes) {
  NotificationScheduler::RegisterChannel(rewardChannel());
  // Scheduled first, so it is the oldest of all: it must be kept for being pending, although
  // younger finished ones are dropped.
  int pending = NotificationScheduler::Schedule(reward(8h), "reward_id");
  int first = 0;
  for (int i = 0; i < NotificationScheduler::KEEP_FINISHED + 10; ++i) {
    int id = NotificationScheduler::Schedule(reward(1h), "reward_id");
    if (!first) first = id;
    NotificationScheduler::Cancel(id);
  }
  // Ten more are cancelled than are kept, so ten are forgotten; the one added is the pending
  // notification.
  EXPECT_EQ(NotificationScheduler::All().size(), static_cast<size_t>(NotificationScheduler::KEEP_FINISHED + 1));
  // The oldest finished ones go first.
  EXPECT_EQ(NotificationScheduler::Status(first), NotificationStatus::Unknown);
  EXPECT_EQ(NotificationScheduler::Status(pending), NotificationStatus::Scheduled);
}

TEST_F(NotificationSchedulerTest, ADueNotificationShowsAsABannerForAFewSeconds) {
  engine = test::headlessEngine();
  NotificationScheduler::RegisterChannel(rewardChannel());
  int id = NotificationScheduler::Schedule(reward(10s), "reward_id");
  // Running the engine does not move the test clock, so the notification is no nearer to being due
  // after this second.
  engine->RunSeconds(1);
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Scheduled);

  // 11 s is past the fire time of 10 s; the next frames deliver it.
  now += 11s;
  engine->RunSeconds(1);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Delivered);
  EXPECT_EQ(banner()->Find("Title")->GetComponent<Text>()->text, "Your free card is ready!");
  EXPECT_EQ(banner()->Find("Icon")->GetComponent<Image>()->sprite->path(), "Graphics/UI/chest");
  // The banner's own time runs with the engine: now stands still here and yet the banner goes.
  engine->RunSeconds(NotificationToast::SHOW_SECONDS + 1);
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(NotificationScheduler::Status(id), NotificationStatus::Delivered);
}

TEST_F(NotificationSchedulerTest, BannersAreSentAwayByATapOrByCancellingAndWaitingOnesFollow) {
  engine = test::headlessEngine();
  NotificationScheduler::RegisterChannel(rewardChannel());
  NotificationScheduler::RegisterChannel({"quiet", "Quiet", "", NotificationScheduler::IMPORTANCE_NONE});
  // The earliest of the three: if its channel allowed a banner, it would be the one on screen
  // first.
  int silent = NotificationScheduler::Schedule(reward(-2h), "quiet");
  NotificationScheduler::Schedule(reward(-1h), "reward_id");
  NotificationScheduler::Schedule({"Second", "The next one", now - 30min, ""}, "reward_id");
  engine->RunSeconds(1);
  EXPECT_EQ(NotificationScheduler::Status(silent), NotificationStatus::Delivered);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->Find("Title")->GetComponent<Text>()->text, "Your free card is ready!");

  // A tap takes it away; the one waiting comes next.
  Rect r = banner()->transform().worldRect();
  Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  Input::InjectPointerDown(c);
  // The frame between press and release lets the engine see them as two steps of one tap.
  engine->Frame(false);
  Input::InjectPointerUp(c);
  // Time for the tapped banner to leave and the waiting one to take its place.
  engine->RunSeconds(1);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->Find("Title")->GetComponent<Text>()->text, "Second");
  EXPECT_EQ(banner()->Find("Icon")->GetComponent<Image>()->sprite->path(), NotificationScheduler::DEFAULT_ICON);

  // Cancelling what is displayed takes the banner off the screen too.
  NotificationScheduler::CancelAllDisplayed();
  engine->RunSeconds(1);
  EXPECT_EQ(banner(), nullptr);
}

// What reaches the system's notification service (the desktop's, in the game): every due
// notification that shows a banner, once, and a withdrawal when it is taken back.
class RecordingNotifier : public SystemNotifier {
 public:
  void Show(const ScheduledNotification& n, const NotificationChannel& channel) override {
    // Title and channel in one string, so a single comparison checks both arguments.
    shown.push_back(n.notification.title + " / " + channel.id);
  }
  void Withdraw(int id) override { withdrawn.push_back(id); }
  std::vector<std::string> shown;
  std::vector<int> withdrawn;
};

TEST_F(NotificationSchedulerTest, DueNotificationsAlsoGoToTheSystemsServiceAndAreWithdrawnFromIt) {
  engine = test::headlessEngine();
  auto system = std::make_shared<RecordingNotifier>();
  // The test keeps its own shared pointer, so it can read the records after handing the notifier
  // over.
  NotificationScheduler::SetSystemNotifier(system);
  NotificationScheduler::RegisterChannel(rewardChannel());
  NotificationScheduler::RegisterChannel({"quiet", "Quiet", "", NotificationScheduler::IMPORTANCE_NONE});
  NotificationScheduler::Schedule(reward(-1h), "quiet");
  int due = NotificationScheduler::Schedule(reward(-1min), "reward_id");
  NotificationScheduler::Schedule(reward(1h), "reward_id");
  engine->RunSeconds(2);
  // Of the three, the quiet one shows no banner and the last is not due yet. Two seconds of frames
  // must not send the remaining one twice.
  EXPECT_EQ(system->shown, (std::vector<std::string>{"Your free card is ready! / reward_id"}));
  NotificationScheduler::CancelAllDisplayed();
  // Searched for, not compared as a whole list, so withdrawals of other ids do not matter.
  EXPECT_NE(std::find(system->withdrawn.begin(), system->withdrawn.end(), due), system->withdrawn.end());
}

// Looked at by eye: the banner over the menu's backdrop on a 1080 x 2400 phone.
TEST_F(NotificationSchedulerTest, BannerScreenshot) {
  engine = test::headlessEngine(true, 1080, 2400);
  GameObject* bg = GameObject::Create("Backdrop");
  // Anchors at the corners with a sizeDelta of zero make the backdrop fill its parent.
  bg->transform().anchorMin = {0, 0};
  bg->transform().anchorMax = {1, 1};
  bg->transform().sizeDelta = {0, 0};
  bg->AddComponent<Image>()->sprite = Sprite::Load("Graphics/UI/bg_menu");
  NotificationScheduler::RegisterChannel(rewardChannel());
  // Fires exactly at now, which already counts as due.
  NotificationScheduler::Schedule(reward(0s), "reward_id");
  engine->RunSeconds(1);
  ASSERT_NE(banner(), nullptr);
  std::string out = NINEFOLD_BINARY_DIR "/screenshots";
  fs::create_directories(out);
  ASSERT_TRUE(engine->screenshot(out + "/notification_banner.png"));
  Rect r = banner()->transform().worldRect();
  // The picture itself is not compared; these checks only make sure that the banner lies within
  // the left, right and top edges of the screen.
  EXPECT_GE(r.x, 0);
  EXPECT_LE(r.x + r.w, 1080);
  EXPECT_LE(r.y + r.h, 2400);
}

}  // namespace
