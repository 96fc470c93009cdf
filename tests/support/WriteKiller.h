// A disk that dies at the Nth write: for crash tests of the saved data (see WriteKiller.cpp).
#pragma once

namespace test {

// From now on every SQLite write, truncate, sync and delete is counted, and the process is killed
// (SIGKILL) just before the nth; 0 only counts. Files opened before the call are not counted.
void KillAtWrite(long n);
long WritesSoFar();
// From now on files open as on a disk the process may read but not write (root ignores file
// modes, so tests cannot make one with chmod).
void ReadOnlyDisk(bool on);

}  // namespace test
