// Log lines go to every sink, to stderr (unless silenced) and to the open log file.
#include "platform/Log.h"

#include <cstdio>
#include <ctime>
#include <map>

namespace eng {
namespace {
struct LogState {
  FILE* file = nullptr;
  bool echo = true;
  LogLevel minEcho = LogLevel::Info;
  int errors = 0;
  int warnings = 0;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
  std::time_t stampTime = 0;
  char stamp[32] = "";
};
LogState& state() {
  static LogState s;
  return s;
}
const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}
}  // namespace

void Log::Info(const std::string& m) { Write(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Write(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = state();
  if (level == LogLevel::Error) ++s.errors;
  if (level == LogLevel::Warning) ++s.warnings;
  if (s.echo && level >= s.minEcho) std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
  if (s.file) {
    // The stamp is worked out once a second (a simulated match writes dozens of lines a second,
    // and localtime looks at the time zone file at every call; localtime_r once a run).
    std::time_t now = std::time(nullptr);
    if (now != s.stampTime || !s.stamp[0]) {
      std::tm local{};
      localtime_r(&now, &local);
      std::strftime(s.stamp, sizeof s.stamp, "%Y-%m-%d %H:%M:%S", &local);
      s.stampTime = now;
    }
    std::fprintf(s.file, "%s [%s] %s\n", s.stamp, levelName(level), message.c_str());
    std::fflush(s.file);
  }
  // Copy: a sink may remove itself while being called.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, message);
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  state().file = std::fopen(path.c_str(), "a");
  return state().file != nullptr;
}

void Log::CloseFile() {
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

void Log::SetEcho(bool echo) { state().echo = echo; }
void Log::SetMinimumEchoLevel(LogLevel level) { state().minEcho = level; }
int Log::ErrorCount() { return state().errors; }
int Log::WarningCount() { return state().warnings; }
void Log::ResetCounts() {
  state().errors = 0;
  state().warnings = 0;
}

int Log::AddSink(Sink sink) {
  int id = state().nextId++;
  state().sinks[id] = std::move(sink);
  return id;
}
void Log::RemoveSink(int id) { state().sinks.erase(id); }

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel l, const std::string& t) { lines_.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::contains(const std::string& text) const {
  for (auto& l : lines_)
    if (l.text == text) return true;
  return false;
}
bool LogCapture::containsSubstring(const std::string& text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}
int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace eng
