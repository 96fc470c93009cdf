// The desktop's notification service: with no session bus, with a bus but no service, and with a
// service (a stand-in that owns the freedesktop notification name on a private bus started for
// the test) that must receive the title and text. The game's thread never waits in any case.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DesktopNotifier.h"
#include "platform/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Only the id varies between calls. The channel id matches CHANNEL below, and the title and text
// are the strings the service test compares word for word.
ScheduledNotification reward(int id) {
  ScheduledNotification n;
  n.id = id;
  n.channelId = "reward_id";
  n.status = NotificationStatus::Delivered;
  n.notification = {"Your free card is ready!", "New cards have arrived in the shop.", NotificationScheduler::Now(),
                    "Graphics/UI/chest"};
  return n;
}
const NotificationChannel CHANNEL{"reward_id", "Reward Channel", "Reward notification", 3};

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  // The old value is copied before setenv runs, since that call may invalidate the pointer from
  // getenv. A null value unsets the variable, and an empty old_ records that it was unset before,
  // which is different from being set to an empty string.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A private session bus: dbus-daemon with no service files, so nothing is started on demand.
// A fresh folder in the system's temporary directory, removed with everything in it when the test
// ends, whichever way it ends.
struct TempFolder {
  // mkdtemp fills in the six X characters in place, hence the writable pattern. On failure path
  // stays empty: the tests assert on that, and the destructor then removes nothing.
  explicit TempFolder(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    if (!ec && mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

class PrivateBus {
 public:
  // Writes the configuration, launches the daemon into the background and reads back the two lines
  // it prints, first the address and then the process id. Succeeds only if both were read, so a
  // daemon that could not start leaves the address empty or pid at 0.
  bool start(const fs::path& dir) {
    fs::path config = dir / "bus.conf";
    // The unnamed stream is destroyed at the end of this statement, so the file is complete on
    // disk before the daemon reads it.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << dir.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>";
    // Descriptor 1 is standard output, the end that popen reads from.
    std::string cmd = "dbus-daemon --config-file=" + config.string() + " --fork --print-address=1 --print-pid=1";
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return false;
    char line[1024];
    if (fgets(line, sizeof line, out)) address = line;
    if (fgets(line, sizeof line, out)) pid = std::atoi(line);
    pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    return !address.empty() && pid > 0;
  }
  // Stops the bus and waits (up to two seconds) until it is gone, so that its socket is not
  // written again into a folder being removed.
  ~PrivateBus() {
    // Without this check a bus that never started would pass 0 to kill, which signals the whole
    // process group of the test.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Signal 0 delivers nothing and fails once the process no longer exists. The daemon forked
    // itself away and is not a child of the test, so waitpid could not be used here.
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string address;
  int pid = 0;
};

// Owns org.freedesktop.Notifications on the bus and records every Notify call.
class StandInService {
 public:
  // The thread starts in the body, after the mutex, condition and flags declared below thread_
  // have been initialised. The constructor then blocks until run() reports success or failure, so
  // a caller can check owned() straight away; after ten seconds without a report owned() is false.
  explicit StandInService(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock<std::mutex> lock(m_);
    ready_.wait_for(lock, std::chrono::seconds(10), [this] { return owned_ || failed_; });
  }
  ~StandInService() {
    if (loop_) g_main_loop_quit(loop_);
    thread_.join();
  }
  bool owned() {
    std::lock_guard<std::mutex> lock(m_);
    return owned_;
  }
  // Returns a copy made under the lock, because the service thread may append to the list at the
  // same moment.
  std::vector<std::pair<std::string, std::string>> received() {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
  }

 private:
  // GDBus checks incoming calls against this description, so onCall can rely on the argument types
  // declared here when it unpacks them.
  static constexpr const char* XML =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='Notify'><arg type='s'/><arg type='u'/><arg type='s'/><arg type='s'/><arg type='s'/>"
      "<arg type='as'/><arg type='a{sv}'/><arg type='i'/><arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u'/></method>"
      "</interface></node>";

  // Runs on the service thread, inside the loop started by run(). Every branch answers the call,
  // as a client would otherwise wait until its own timeout.
  static void onCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* params,
                     GDBusMethodInvocation* call, gpointer self) {
    auto* s = static_cast<StandInService*>(self);
    std::string m = method;
    if (m == "GetServerInformation") {
      g_dbus_method_invocation_return_value(call, g_variant_new("(ssss)", "stand-in", "tests", "1", "1.2"));
    } else if (m == "GetCapabilities") {
      const char* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(call, g_variant_new("(^as)", caps));
    } else if (m == "Notify") {
      const char *app, *icon, *summary, *body;
      guint32 replaces;
      // The "&s" format lends pointers into params instead of allocating, so nothing is freed
      // here. The strings kept for later are copied into the members below.
      g_variant_get_child(params, 0, "&s", &app);
      g_variant_get_child(params, 1, "u", &replaces);
      g_variant_get_child(params, 2, "&s", &icon);
      g_variant_get_child(params, 3, "&s", &summary);
      g_variant_get_child(params, 4, "&s", &body);
      {
        std::lock_guard<std::mutex> lock(s->m_);
        s->received_.emplace_back(summary, body);
        s->app_ = app;
      }
      // The reply goes out after the call is recorded, so a client that has its answer can count
      // on received() already holding the entry.
      g_dbus_method_invocation_return_value(call, g_variant_new("(u)", 7u));
    } else {
      g_dbus_method_invocation_return_value(call, nullptr);
    }
  }

  void run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // Incoming calls are dispatched in the context that is the thread's default when the object is
    // registered. It must therefore be pushed first, and be the same one the main loop is created
    // with.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* info = c ? g_dbus_node_info_new_for_xml(XML, nullptr) : nullptr;
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so whoever sees the name appear finds
    // the object already in place.
    if (c && info)
      g_dbus_connection_register_object(c, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
    // Reply stays null if the connection failed, the bus returned an error or five seconds passed.
    GVariant* reply = c ? g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                        : nullptr;
    {
      // The loop is created in the same locked block that sets the flags, so a constructor woken
      // by them finds loop_ in place.
      std::lock_guard<std::mutex> lock(m_);
      owned_ = reply != nullptr;
      failed_ = !owned_;
      loop_ = g_main_loop_new(context, FALSE);
    }
    ready_.notify_all();
    if (reply) {
      g_variant_unref(reply);
      // Blocks here, serving calls, until the destructor quits the loop.
      g_main_loop_run(loop_);
    }
    if (error) g_error_free(error);
    if (info) g_dbus_node_info_unref(info);
    if (c) {
      g_dbus_connection_close_sync(c, nullptr, nullptr);
      g_object_unref(c);
    }
    g_main_loop_unref(loop_);
    // The pop has to happen on the thread that pushed the context, and before the last reference
    // to it is dropped.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  std::mutex m_;
  std::condition_variable ready_;
  // Both are false until run() has tried to take the name, then exactly one is true. Guarded by
  // m_.
  bool owned_ = false, failed_ = false;
  GMainLoop* loop_ = nullptr;
  std::vector<std::pair<std::string, std::string>> received_;
  std::string app_;
};

// Uses the steady clock, so a change of the system time cannot distort the measurement.
template <class F>
double secondsOf(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(DesktopNotifier, without_a_session_bus_it_drops_notifications_and_says_why) {
  TempFolder folder("ninefold-nobus-");
  ASSERT_FALSE(folder.path.empty());
  EnvVar address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  // With the address unset, a D-Bus client may still look for a socket named bus in the runtime
  // folder. An empty folder keeps it from finding the real session's.
  EnvVar runtime("XDG_RUNTIME_DIR", folder.path.c_str());
  EXPECT_FALSE(DesktopNotifier::SessionBusAvailable());
  LogCapture log;
  DesktopNotifier notifier("Test");
  notifier.Show(reward(1), CHANNEL);
  ASSERT_TRUE(notifier.WaitIdle(5));
  EXPECT_TRUE(notifier.unreachable());
  EXPECT_EQ(notifier.delivered(), 0);
  notifier.Poll();
  EXPECT_TRUE(log.containsSubstring("no session bus"));
  notifier.Show(reward(2), CHANNEL);  // dropped at once from now on
  EXPECT_TRUE(notifier.WaitIdle(1));
}

// The library is opened when the first notification is shown: one that cannot be opened drops the
// notifications as a missing bus does, and says which library it was.
TEST(DesktopNotifier, without_its_library_it_drops_notifications_and_says_why) {
  EnvVar address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ninefold-bus");
  LogCapture log;
  DesktopNotifier notifier("Test", "libnotify-missing.so.4");
  // Show may take at most 50 ms although the library cannot be opened; the outcome is checked only
  // after WaitIdle.
  EXPECT_LT(secondsOf([&] { notifier.Show(reward(1), CHANNEL); }), 0.05);
  ASSERT_TRUE(notifier.WaitIdle(5));
  EXPECT_TRUE(notifier.unreachable());
  EXPECT_EQ(notifier.delivered(), 0);
  notifier.Poll();
  EXPECT_TRUE(log.containsSubstring("the desktop notification library libnotify-missing.so.4 could not be opened"));
  EXPECT_TRUE(log.containsSubstring("notifications are shown in the game only"));
  notifier.Show(reward(2), CHANNEL);
  EXPECT_TRUE(notifier.WaitIdle(1));
}

// Declaration order matters for the teardown: the notifier goes first, then the service, the
// variable and the bus, and the folder last, once the daemon no longer uses it.
TEST(DesktopNotifier, hands_notifications_to_the_service_on_the_session_bus) {
  if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) GTEST_SKIP() << "dbus-daemon is not installed";
  TempFolder folder("ninefold-bus-");
  ASSERT_FALSE(folder.path.empty());
  {
    PrivateBus bus;
    ASSERT_TRUE(bus.start(folder.path));
    // Set before anything connects, since GLib reads the address when it first opens the shared
    // session connection.
    EnvVar address("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str());
    // The bus this process shares (libnotify's) must not end the test program when the test's
    // bus goes away.
    if (GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(shared, FALSE);
      g_object_unref(shared);
    }

    {
      // A bus without a notification service: nothing is delivered and the caller never waits.
      LogCapture log;
      DesktopNotifier notifier("Test");
      EXPECT_LT(secondsOf([&] { notifier.Show(reward(1), CHANNEL); }), 0.05);
      ASSERT_TRUE(notifier.WaitIdle(30));
      EXPECT_TRUE(notifier.unreachable());
      notifier.Poll();
      EXPECT_TRUE(log.containsSubstring("no desktop notification service"));
    }

    StandInService service(bus.address);
    ASSERT_TRUE(service.owned());
    // A new notifier is needed, as the one above found no service and drops whatever it is shown
    // from then on.
    DesktopNotifier notifier("Test");
    EXPECT_LT(secondsOf([&] { notifier.Show(reward(3), CHANNEL); }), 0.05);
    ASSERT_TRUE(notifier.WaitIdle(30));
    EXPECT_FALSE(notifier.unreachable());
    EXPECT_EQ(notifier.delivered(), 1);
    auto got = service.received();
    // Exactly one entry, because reward(1) was shown before the service existed. The assertion
    // stops the test before got[0] could be read from an empty list.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "Your free card is ready!");
    EXPECT_EQ(got[0].second, "New cards have arrived in the shop.");
    notifier.Withdraw(3);
    EXPECT_TRUE(notifier.WaitIdle(30));
  }
}

}  // namespace
