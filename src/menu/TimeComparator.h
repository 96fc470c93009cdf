// Start-up timing checkpoints written to the log: each line gives the seconds since the previous one.
#pragma once
#include <chrono>
#include <string>

class TimeComparator {
 public:
  using Clock = std::chrono::system_clock;

  // Shared by every instance; creating one restarts it.
  static inline Clock::time_point timeStart = Clock::now();
  bool enabled = true;
  double biggestCheckpoint = 0;
  std::string biggestCheckpointName;

  TimeComparator();
  void PrintTimeCheckpoint(const std::string& checkpointName);
  // Seconds since the last checkpoint (or the creation).
  double GetDifference() const;
  void Disable();
};
