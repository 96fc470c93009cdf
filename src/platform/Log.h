// The engine log: info, warning and error lines to stderr and to a log file in the data folder.
// Tests capture lines through a sink.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Write(LogLevel level, const std::string& message);

  // Opens (appends to) a log file; lines written before stay only on stderr.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // When false, nothing goes to stderr (tests and --simulate keep stdout/stderr quiet).
  static void SetEcho(bool echo);
  static void SetMinimumEchoLevel(LogLevel level);

  // Number of error-level lines written since start or since ResetCounts.
  static int ErrorCount();
  static int WarningCount();
  static void ResetCounts();

  using Sink = std::function<void(LogLevel, const std::string&)>;
  // Adds a listener for every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(const std::string& text) const;                   // a line equal to text
  bool containsSubstring(const std::string& text) const;          // a line containing text
  int count(LogLevel level) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  int id_;
};

}  // namespace eng
