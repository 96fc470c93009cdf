// Notification bookkeeping in the PrefsStore: the saved JSON text is read back whenever it has
// changed (another run, a reopened or erased store), and written the moment anything changes.
#include "platform/NotificationScheduler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/NotificationToast.h"
#include "platform/SystemNotifier.h"
#include "platform/PrefsStore.h"

namespace eng {

// These words are what serialise writes and parseStatus reads back, so changing one makes
// notifications saved under the old word come back as Unknown, and parse drops them.
const char* StatusName(NotificationStatus s) {
  switch (s) {
    case NotificationStatus::Scheduled: return "scheduled";
    case NotificationStatus::Delivered: return "delivered";
    case NotificationStatus::Canceled: return "canceled";
    case NotificationStatus::Unknown: break;
  }
  return "unknown";
}

namespace {

using Clock = NotificationScheduler::Clock;

// parse sorts the notifications by id and Schedule appends with nextId, which stays above the ids
// in the list. The front of the vector therefore holds those scheduled first, which save relies on
// to forget the oldest.
struct Book {
  int nextId = 1;
  std::map<std::string, NotificationChannel> channels;
  std::vector<ScheduledNotification> notifications;  // by id, ascending
};

// book is what parse made of text, or what save last turned into text; valid tells a book that was
// read and found empty from one not read yet.
struct Cache {
  bool valid = false;
  std::string text;
  Book book;
  std::string warnedText;
  std::function<Clock::time_point()> clock;
};

Cache& cache() {
  static Cache c;
  return c;
}

NotificationStatus parseStatus(const std::string& s) {
  if (s == "scheduled") return NotificationStatus::Scheduled;
  if (s == "delivered") return NotificationStatus::Delivered;
  if (s == "canceled") return NotificationStatus::Canceled;
  return NotificationStatus::Unknown;
}

// Fractions of a second are cut off, so a notification due at 10.9 s is saved as 10 and, once read
// back, comes due slightly earlier.
long long toSeconds(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

Clock::time_point fromSeconds(long long s) { return Clock::time_point(std::chrono::seconds(s)); }

// Saved numbers the game did not write are brought into range (with a warning): a time before 1970
// or beyond the clock's last second (its count of nanoseconds ends in April 2262) would overflow
// it, an id near the integer limit the next id.
constexpr long long MAX_FIRE_SECONDS =
    std::min<long long>(253402300799,  // 31.12.9999 23:59:59 UTC, should the clock count coarser
                        std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count());
constexpr long long MAX_ID = 999'999'999;
constexpr long long MAX_IMPORTANCE = 4;  // "high", the most urgent level channels take
constexpr int MAX_NESTING = 8;

// A value out of range first becomes min - 1 or max + 1 and is then clamped at the end, with one
// warning for both cases: an importance of 7 with max 4 becomes 5 and is kept as 4. Anything but a
// finite number throws, which parse catches.
long long inRange(const nlohmann::json& value, long long min, long long max, const char* what) {
  long long n;
  // Unsigned values go first because the library counts them as integers too; one above the signed
  // range would otherwise wrap to a negative number and end up as min instead of max.
  if (value.is_number_unsigned()) {
    n = value.get<unsigned long long>() > static_cast<unsigned long long>(max) ? max + 1 : value.get<long long>();
  } else if (value.is_number_integer()) {
    n = value.get<long long>();
  } else if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) throw std::invalid_argument(std::string(what) + " is not a number");
    // The comparison is made on the double because casting one beyond the range of long long is
    // undefined. Within range the fraction is cut, so 3.7 becomes 3.
    n = d < static_cast<double>(min) ? min - 1 : d > static_cast<double>(max) ? max + 1 : static_cast<long long>(d);
  } else {
    throw std::invalid_argument(std::string(what) + " is not a number");
  }
  if (n >= min && n <= max) return n;
  long long kept = n < min ? min : max;
  Log::Warning(std::string("notifications: a saved ") + what + " outside " + std::to_string(min) + ".." +
               std::to_string(max) + " is taken as " + std::to_string(kept));
  return kept;
}

// An empty text gives an empty book without a warning. An exception inside the try, such as for a
// missing id, gives up the whole book and not just that entry, while numbers merely out of range
// are clamped and the rest is kept.
Book parse(const std::string& text) {
  Book b;
  if (text.empty()) return b;
  // With exceptions off, broken JSON comes back as a discarded value, which is not an object, so
  // the check below catches it too.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto warn = [&](const std::string& why) {
    Cache& c = cache();
    if (c.warnedText != text) {
      c.warnedText = text;
      Log::Warning(std::string("notifications: the saved \"") + NotificationScheduler::PREFS_KEY + "\" " + why +
                   "; starting with none");
    }
    return Book{};
  };
  if (!j.is_object()) return warn("is not a JSON object");
  // The book nests three levels (its lists, their entries); reading copies values, which recurses
  // once per level.
  if (JsonReader::Nesting(j, MAX_NESTING) > MAX_NESTING) return warn("nests deeper than the book does");
  try {
    auto version = j.find("version");
    // A newer version is still read, but the next save writes only the fields known here, under
    // this FORMAT_VERSION.
    if (version != j.end() && version->is_number() && version->get<double>() > NotificationScheduler::FORMAT_VERSION)
      Log::Warning("notifications: saved by a newer version of the game; reading what is known");
    b.nextId = j.contains("nextId") ? static_cast<int>(inRange(j["nextId"], 1, MAX_ID, "next id")) : 1;
    for (const auto& c : j.value("channels", nlohmann::json::array())) {
      NotificationChannel ch;
      ch.id = c.at("id").get<std::string>();
      ch.name = c.value("name", "");
      ch.description = c.value("description", "");
      ch.importance = c.contains("importance")
                          ? static_cast<int>(inRange(c["importance"], NotificationScheduler::IMPORTANCE_NONE,
                                                     MAX_IMPORTANCE, "importance"))
                          : NotificationScheduler::IMPORTANCE_DEFAULT;
      b.channels[ch.id] = ch;
    }
    for (const auto& n : j.value("notifications", nlohmann::json::array())) {
      ScheduledNotification s;
      long long id = inRange(n.at("id"), 0, MAX_ID, "id");
      s.channelId = n.value("channel", "");
      s.notification.title = n.value("title", "");
      s.notification.text = n.value("text", "");
      s.notification.largeIcon = n.value("icon", "");
      s.notification.fireTime = fromSeconds(inRange(n.at("fireTime"), 0, MAX_FIRE_SECONDS, "fire time"));
      s.status = parseStatus(n.value("status", ""));
      // inRange has moved ids below the range to 0 and those above it to MAX_ID, so an id at
      // either end is taken as unusable and the entry is skipped.
      if (id <= 0 || id >= MAX_ID || s.status == NotificationStatus::Unknown) continue;
      s.id = static_cast<int>(id);
      // Raises a saved nextId that lags behind: with nextId 5 and an entry of id 9 it becomes 10,
      // so Schedule does not hand out an id already in the list.
      b.nextId = std::max(b.nextId, s.id + 1);
      b.notifications.push_back(std::move(s));
    }
  } catch (const std::exception& e) {
    return warn(std::string("is damaged (") + e.what() + ")");
  }
  std::sort(b.notifications.begin(), b.notifications.end(),
            [](const auto& x, const auto& y) { return x.id < y.id; });
  return b;
}

// The keys must match the ones parse reads. There a notification needs id and fireTime, and one
// without a known status is dropped; the other fields fall back to empty.
std::string serialise(const Book& b) {
  nlohmann::json j;
  j["version"] = NotificationScheduler::FORMAT_VERSION;
  j["nextId"] = b.nextId;
  j["channels"] = nlohmann::json::array();
  for (const auto& [id, c] : b.channels)
    j["channels"].push_back(
        {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
  j["notifications"] = nlohmann::json::array();
  for (const auto& n : b.notifications) {
    nlohmann::json e = {{"id", n.id},
                        {"channel", n.channelId},
                        {"title", n.notification.title},
                        {"text", n.notification.text},
                        {"fireTime", toSeconds(n.notification.fireTime)},
                        {"status", StatusName(n.status)}};
    if (!n.notification.largeIcon.empty()) e["icon"] = n.notification.largeIcon;
    j["notifications"].push_back(std::move(e));
  }
  // Texts may come cut mid-character from elsewhere; the store must still get valid JSON.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The book as saved now.
Book& book() {
  NotificationScheduler::Install();
  Cache& c = cache();
  std::string text = PrefsStore::GetString(NotificationScheduler::PREFS_KEY, "");
  // The text itself is the change check: a different one replaces the parsed book and invalidates
  // pointers into the old one, so fetch the book anew for each operation instead of holding on to
  // it.
  if (!c.valid || text != c.text) {
    c.book = parse(text);
    c.text = text;
    c.valid = true;
  }
  return c.book;
}

// Writes the cached book without looking at the store, so callers fetch it through book() first
// and change it right after. Pointers from find must not be used afterwards, since erasing moves
// entries.
void save() {
  Cache& c = cache();
  Book& b = c.book;
  // Forget the oldest finished notifications beyond the ones kept.
  int finished = 0;
  for (const auto& n : b.notifications)
    if (n.status != NotificationStatus::Scheduled) ++finished;
  // Goes from the lowest id up and passes over scheduled entries: with 22 finished ones, the two
  // with the lowest ids go, whatever their fire times.
  for (auto it = b.notifications.begin(); finished > NotificationScheduler::KEEP_FINISHED && it != b.notifications.end();) {
    if (it->status != NotificationStatus::Scheduled) {
      it = b.notifications.erase(it);
      --finished;
    } else {
      ++it;
    }
  }
  // Keeping the written text in the cache lets the next book() find it unchanged and skip parsing.
  c.text = serialise(b);
  PrefsStore::SetString(NotificationScheduler::PREFS_KEY, c.text);
}

ScheduledNotification* find(Book& b, int id) {
  for (auto& n : b.notifications)
    if (n.id == id) return &n;
  return nullptr;
}

}  // namespace

Clock::time_point NotificationScheduler::Now() {
  auto& clock = cache().clock;
  return clock ? clock() : Clock::now();
}

void NotificationScheduler::SetClock(std::function<Clock::time_point()> clock) { cache().clock = std::move(clock); }

void NotificationScheduler::Install() {
  Engine* e = Engine::Instance();
  // Without an engine or its root there is nowhere to put the presenter; the bookkeeping goes on,
  // and the next access to the book tries again.
  if (!e || !e->persistentRoot()) return;
  if (e->persistentRoot()->Find(NotificationToast::OBJECT_NAME)) return;
  NotificationToast::Create(e->persistentRoot());
}

void NotificationScheduler::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::Error("notifications: a channel needs an id");
    return;
  }
  Book& b = book();
  b.channels[channel.id] = channel;
  save();
}

std::optional<NotificationChannel> NotificationScheduler::GetChannel(const std::string& id) {
  Book& b = book();
  auto it = b.channels.find(id);
  if (it == b.channels.end()) return std::nullopt;
  return it->second;
}

int NotificationScheduler::Schedule(const Notification& notification, const std::string& channelId) {
  Book& b = book();
  if (!b.channels.count(channelId)) {
    Log::Error("notifications: no channel \"" + channelId + "\" is registered; \"" + notification.title +
               "\" was not scheduled");
    return 0;
  }
  ScheduledNotification n;
  // nextId is saved with the book, so the ids of forgotten notifications are not given out again
  // after a restart.
  n.id = b.nextId++;
  n.notification = notification;
  n.channelId = channelId;
  n.status = NotificationStatus::Scheduled;
  b.notifications.push_back(n);
  save();
  return n.id;
}

// A notification that save has forgotten answers Unknown, just like an id that was never given
// out.
NotificationStatus NotificationScheduler::Status(int id) {
  Book& b = book();
  const ScheduledNotification* n = find(b, id);
  return n ? n->status : NotificationStatus::Unknown;
}

std::optional<ScheduledNotification> NotificationScheduler::Get(int id) {
  Book& b = book();
  if (const ScheduledNotification* n = find(b, id)) return *n;
  return std::nullopt;
}

std::vector<ScheduledNotification> NotificationScheduler::All() { return book().notifications; }

bool NotificationScheduler::Cancel(int id) {
  Book& b = book();
  ScheduledNotification* n = find(b, id);
  if (!n || n->status == NotificationStatus::Canceled) return n != nullptr;
  // The toast hands notifications to the system notifier only once they are delivered, so a
  // scheduled one has nothing to withdraw there.
  if (n->status == NotificationStatus::Delivered)
    if (SystemNotifier* system = GetSystemNotifier()) system->Withdraw(id);
  n->status = NotificationStatus::Canceled;
  save();
  return true;
}

namespace {
// Saves once after the loop, and not at all when nothing matched. The notifier stays null for
// scheduled notifications, which skips the withdrawing.
void cancelWhere(NotificationStatus which) {
  Book& b = book();
  bool changed = false;
  SystemNotifier* system = which == NotificationStatus::Delivered ? NotificationScheduler::GetSystemNotifier() : nullptr;
  for (auto& n : b.notifications)
    if (n.status == which) {
      if (system) system->Withdraw(n.id);
      n.status = NotificationStatus::Canceled;
      changed = true;
    }
  if (changed) save();
}
}  // namespace

namespace {
// Ownership is shared with whoever set the notifier. GetSystemNotifier hands out a plain pointer,
// which must not be kept across a SetSystemNotifier call.
std::shared_ptr<SystemNotifier>& systemNotifier() {
  static std::shared_ptr<SystemNotifier> notifier;
  return notifier;
}
}  // namespace

void NotificationScheduler::SetSystemNotifier(std::shared_ptr<SystemNotifier> notifier) {
  systemNotifier() = std::move(notifier);
}

SystemNotifier* NotificationScheduler::GetSystemNotifier() { return systemNotifier().get(); }

void NotificationScheduler::CancelAll() {
  cancelWhere(NotificationStatus::Scheduled);
  cancelWhere(NotificationStatus::Delivered);
}

void NotificationScheduler::CancelAllScheduled() { cancelWhere(NotificationStatus::Scheduled); }

void NotificationScheduler::CancelAllDisplayed() { cancelWhere(NotificationStatus::Delivered); }

// The status is changed and saved before the list is returned, so a second call does not return
// the same notification again. The result holds copies because save may forget some: if 25 come
// due at once with no others finished, all 25 are returned while the book keeps the 20 with the
// highest ids.
std::vector<ScheduledNotification> NotificationScheduler::DeliverDue() {
  Book& b = book();
  auto now = Now();
  std::vector<ScheduledNotification> due;
  for (auto& n : b.notifications)
    if (n.status == NotificationStatus::Scheduled && n.notification.fireTime <= now) {
      n.status = NotificationStatus::Delivered;
      due.push_back(n);
    }
  if (!due.empty()) save();
  // The entries start in id order, and a stable sort keeps that for equal fire times: ids 4 and 7
  // due at the same moment stay 4, then 7.
  std::stable_sort(due.begin(), due.end(), [](const auto& x, const auto& y) {
    return x.notification.fireTime < y.notification.fireTime;
  });
  return due;
}

}  // namespace eng
