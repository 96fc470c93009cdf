// Timing checkpoints of the menu's start-up.
#include "menu/TimeComparator.h"

#include <sstream>

#include "platform/Log.h"

// Measures the seconds between named checkpoints, logs them and remembers the longest; the start
// time is shared, so creating an instance or printing a checkpoint restarts the interval for the
// other instances too.
TimeComparator::TimeComparator() { timeStart = Clock::now(); }

double TimeComparator::GetDifference() const {
  return std::chrono::duration<double>(Clock::now() - timeStart).count();
}

void TimeComparator::PrintTimeCheckpoint(const std::string& checkpointName) {
  if (!enabled) return;
  const double seconds = GetDifference();
  if (seconds > biggestCheckpoint) {
    biggestCheckpoint = seconds;
    biggestCheckpointName = checkpointName;
  }
  std::ostringstream line;
  line << "<color=yellow> Checkpoint: " << checkpointName << "</color>.  Its time is: <color=red>" << seconds
       << "</color>";
  eng::Log::Info(line.str());
  // Restarted after the logging, so writing the line is not counted in the next interval.
  timeStart = Clock::now();
}

void TimeComparator::Disable() {
  eng::Log::Warning("Checkpoint timer created but not disabled ");
  enabled = false;
}
