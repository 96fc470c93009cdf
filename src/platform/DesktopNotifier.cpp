// Desktop notifications through libnotify, made from one worker thread. The library (and the
// desktop libraries it brings) is opened when the first notification is shown, not at start.
#include "platform/DesktopNotifier.h"

#include <dlfcn.h>
#include <libnotify/notify.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace eng {

// Shared by the notifier and its worker thread. The mutex guards the queue, the messages, the
// flags and the delivered count; the members marked for the worker are used without it.
struct DesktopNotifier::State {
  struct Job {
    enum Kind { Show, Withdraw } kind = Show;
    int id = 0;
    std::string title, text, icon;
    NotifyUrgency urgency = NOTIFY_URGENCY_NORMAL;
  };
  std::string appName;
  std::mutex m;
  std::condition_variable cv;
  std::deque<Job> jobs;
  std::vector<std::pair<bool, std::string>> messages;  // (warning?, text) for the main thread's log
  bool stopping = false;
  // Raised when a job is queued or taken, lowered when the worker comes back for the next one. The
  // destructor reads it to choose between joining and detaching.
  bool busy = false;
  // Set once the first connection attempt fails and not cleared again: later jobs are dropped and
  // no retry is made.
  bool unreachable = false;
  int delivered = 0;
  std::thread worker;

  // Worker thread only.
  bool initialised = false;
  // Holds one reference per accepted notification, keyed by its id, so that a later Withdraw can
  // close it.
  std::map<int, NotifyNotification*> shown;
  // What is called in the library, found when it is opened.
  struct Library {
    gboolean (*init)(const char*);
    void (*uninit)();
    gboolean (*serverInfo)(char**, char**, char**, char**);
    NotifyNotification* (*create)(const char*, const char*, const char*);
    void (*setUrgency)(NotifyNotification*, NotifyUrgency);
    void (*setTimeout)(NotifyNotification*, gint);
    gboolean (*show)(NotifyNotification*, GError**);
    gboolean (*close)(NotifyNotification*, GError**);
    void (*unref)(gpointer);
    void (*freeString)(gpointer);
    void (*freeError)(GError*);
  };
  std::string libraryFile = DesktopNotifier::LIBRARY;
  const Library* lib = nullptr;
  bool openLibrary();

  // Takes the mutex itself, and std::mutex is not recursive, so a caller must not hold it already.
  void say(bool warning, std::string text) {
    std::lock_guard<std::mutex> lock(m);
    messages.emplace_back(warning, std::move(text));
  }
  bool connect();
  void run(const Job& job);
  void loop();
  void shutdown();
};

bool DesktopNotifier::State::openLibrary() {
  // Opened once for the program's life (the library's types stay registered with GLib).
  static std::mutex opening;
  // Shared by all notifiers in the process. Elements of a std::map do not move when others are
  // added, so the `lib` pointers handed out stay valid.
  static std::map<std::string, Library> opened;
  std::lock_guard<std::mutex> lock(opening);
  if (auto it = opened.find(libraryFile); it != opened.end()) {
    lib = &it->second;
    return true;
  }
  // RTLD_NOW makes unresolved symbols fail here, where it can be reported, instead of at a later
  // call.
  void* handle = dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    say(false, "the desktop notification library " + libraryFile + " could not be opened (" +
                   (why ? why : "no reason given") + "): notifications are shown in the game only");
    return false;
  }
  Library l{};
  std::string missing;
  const auto find = [&](auto& fn, const char* name) {
    // `fn` is a reference to a pointer field; stripping the reference gives the exact function
    // pointer type to cast to. The GLib names are found through the same handle because dlsym also
    // searches the library's dependencies.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
  };
  find(l.init, "notify_init");
  find(l.uninit, "notify_uninit");
  find(l.serverInfo, "notify_get_server_info");
  find(l.create, "notify_notification_new");
  find(l.setUrgency, "notify_notification_set_urgency");
  find(l.setTimeout, "notify_notification_set_timeout");
  find(l.show, "notify_notification_show");
  find(l.close, "notify_notification_close");
  find(l.unref, "g_object_unref");
  find(l.freeString, "g_free");
  find(l.freeError, "g_error_free");
  // All absent names are gathered before giving up, so one message lists them together, such as
  // "notify_init, g_free". Nothing is stored in `opened`, so a partly filled table is never used.
  if (!missing.empty()) {
    dlclose(handle);
    say(false, "the desktop notification library " + libraryFile + " lacks " + missing +
                   ": notifications are shown in the game only");
    return false;
  }
  lib = &(opened[libraryFile] = l);
  return true;
}

// Does its work once; later calls return at the first line. The steps run from cheapest to
// dearest: look for a bus, open the library, start it, then ask the service who it is. Each
// failure leaves one line for the log and returns false, which makes the loop give up for good.
bool DesktopNotifier::State::connect() {
  if (initialised) return true;
  if (!SessionBusAvailable()) {
    say(false, "no session bus: notifications are shown in the game only");
    return false;
  }
  if (!lib && !openLibrary()) return false;
  if (!lib->init(appName.c_str())) {
    say(false, "the desktop notification library could not start: notifications are shown in the game only");
    return false;
  }
  char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
  // Starting the library does not prove that a service is listening; this query needs an answer
  // from one. On failure the start is undone here, since shutdown only does so when `initialised`
  // is set.
  if (!lib->serverInfo(&name, &vendor, &version, &protocolVersion)) {
    lib->uninit();
    say(false, "no desktop notification service on the session bus: notifications are shown in the game only");
    return false;
  }
  say(false, std::string("desktop notifications go to ") + (name ? name : "the notification service"));
  // The four strings belong to the caller and were allocated by GLib, so g_free must release them.
  // It accepts null.
  lib->freeString(name);
  lib->freeString(vendor);
  lib->freeString(version);
  lib->freeString(protocolVersion);
  initialised = true;
  return true;
}

// Runs without the mutex, so a slow bus call does not block the game thread in Show or Poll. It
// relies on connect having succeeded, because `lib` is used unchecked.
void DesktopNotifier::State::run(const Job& job) {
  if (job.kind == Job::Withdraw) {
    auto it = shown.find(job.id);
    // The id may be unknown here, for instance when the desktop refused that notification.
    if (it == shown.end()) return;
    GError* error = nullptr;
    if (!lib->close(it->second, &error) && error) lib->freeError(error);
    lib->unref(it->second);
    shown.erase(it);
    return;
  }
  NotifyNotification* n =
      lib->create(job.title.c_str(), job.text.c_str(), job.icon.empty() ? nullptr : job.icon.c_str());
  lib->setUrgency(n, job.urgency);
  lib->setTimeout(n, NOTIFY_EXPIRES_DEFAULT);
  GError* error = nullptr;
  if (lib->show(n, &error)) {
    // The older handle under the same id is released only after the new one is accepted. If
    // showing fails, the old entry stays and can still be withdrawn.
    if (auto old = shown.find(job.id); old != shown.end()) lib->unref(old->second);
    shown[job.id] = n;
    std::lock_guard<std::mutex> lock(m);
    ++delivered;
  } else {
    say(true, std::string("the desktop did not take a notification: ") + (error ? error->message : "no reason given"));
    if (error) lib->freeError(error);
    lib->unref(n);
  }
}

// Takes one job at a time under the lock and runs it with the lock released. Leaving the loop
// through `stopping` drops the jobs still queued and then releases the library's objects on this
// same thread.
void DesktopNotifier::State::loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m);
      busy = false;
      // Wakes WaitIdle, which shares this condition variable with the worker; hence notify_all is
      // used throughout instead of notify_one.
      cv.notify_all();
      cv.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (stopping) break;
      job = jobs.front();
      jobs.pop_front();
      busy = true;
      if (unreachable) continue;
    }
    if (!connect()) {
      std::lock_guard<std::mutex> lock(m);
      unreachable = true;
      // Jobs queued while the connection was being tried are dropped too, otherwise WaitIdle would
      // have to wait for them to be taken one by one.
      jobs.clear();
      continue;
    }
    run(job);
  }
  shutdown();
}

// The references go before uninit, while the library is still started. With no successful
// connection `shown` is empty and `lib`, possibly null, is not touched.
void DesktopNotifier::State::shutdown() {
  for (auto& [id, n] : shown) lib->unref(n);
  shown.clear();
  if (initialised) lib->uninit();
  initialised = false;
}

DesktopNotifier::DesktopNotifier(std::string appName, std::string library) : state_(std::make_shared<State>()) {
  state_->appName = std::move(appName);
  state_->libraryFile = std::move(library);
}

// Copies the shared pointer first so the state outlives this object's member during the handover.
// Without a worker there is nothing to stop. An idle worker wakes on `stopping` and is joined
// quickly.
DesktopNotifier::~DesktopNotifier() {
  std::shared_ptr<State> s = state_;
  if (!s->worker.joinable()) return;
  bool busy;
  {
    std::lock_guard<std::mutex> lock(s->m);
    s->stopping = true;
    busy = s->busy;
  }
  s->cv.notify_all();
  // A call still waiting on the bus must not hold up the program's exit: the thread keeps the
  // state alive and ends on its own.
  if (busy) s->worker.detach();
  else s->worker.join();
}

// An address in the environment is enough by itself. Otherwise a runtime folder of /run/user/1000
// leads to a check that /run/user/1000/bus exists and is a socket, not a plain file.
bool DesktopNotifier::SessionBusAvailable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st{};
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Everything is copied into the job on the calling thread, so the worker never reads the caller's
// objects.
void DesktopNotifier::Show(const ScheduledNotification& notification, const NotificationChannel& channel) {
  State::Job job;
  job.kind = State::Job::Show;
  job.id = notification.id;
  job.title = notification.notification.title;
  job.text = notification.notification.text;
  std::string icon = notification.notification.largeIcon.empty() ? NotificationScheduler::DEFAULT_ICON
                                                                  : notification.notification.largeIcon;
  std::string file = Resources::FindFile(icon, {".png", ".svg"});
  // The path is made absolute because the notification service is another process with its own
  // working directory. Without a file the icon stays empty and is passed on as null.
  if (!file.empty()) job.icon = std::filesystem::absolute(file).string();
  // Importance 2 gives low urgency, 3 gives normal; critical urgency is not used.
  job.urgency = channel.importance <= 2 ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL;
  {
    std::lock_guard<std::mutex> lock(state_->m);
    if (state_->unreachable) return;
    state_->jobs.push_back(std::move(job));
    state_->busy = true;
    if (!state_->worker.joinable()) {
      // The thread holds its own shared pointer, which is what lets the destructor detach it. It
      // starts under the lock, so it waits at its first lock until this block ends.
      std::shared_ptr<State> s = state_;
      state_->worker = std::thread([s] { s->loop(); });
    }
  }
  state_->cv.notify_all();
}

// Goes through the same queue as Show, so a withdrawal cannot overtake the notification it refers
// to. With no worker started, nothing has been shown and there is nothing to withdraw.
void DesktopNotifier::Withdraw(int id) {
  std::lock_guard<std::mutex> lock(state_->m);
  if (state_->unreachable || !state_->worker.joinable()) return;
  State::Job job;
  job.kind = State::Job::Withdraw;
  job.id = id;
  state_->jobs.push_back(std::move(job));
  state_->busy = true;
  state_->cv.notify_all();
}

// Swaps the messages out under the lock and logs them after releasing it, so logging never delays
// the worker.
void DesktopNotifier::Poll() {
  std::vector<std::pair<bool, std::string>> lines;
  {
    std::lock_guard<std::mutex> lock(state_->m);
    lines.swap(state_->messages);
  }
  for (auto& [warning, text] : lines) warning ? Log::Warning(text) : Log::Info(text);
}

int DesktopNotifier::delivered() const {
  std::lock_guard<std::mutex> lock(state_->m);
  return state_->delivered;
}

bool DesktopNotifier::unreachable() const {
  std::lock_guard<std::mutex> lock(state_->m);
  return state_->unreachable;
}

// Both conditions matter: `busy` drops between two jobs while the queue may still hold more.
// Returns false when the time runs out first.
bool DesktopNotifier::WaitIdle(double seconds) const {
  std::unique_lock<std::mutex> lock(state_->m);
  return state_->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return !state_->busy && state_->jobs.empty(); });
}

}  // namespace eng
