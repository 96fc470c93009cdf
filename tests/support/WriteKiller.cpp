// A disk that dies: an SQLite file system that counts every write, truncate and sync SQLite makes
// (to the store, its write-ahead log and its journal) and kills the process with SIGKILL just
// before the Nth; it can also act as a disk the process may only read. Tests use it in a forked child; the game's crash test preloads it into the real
// program (LD_PRELOAD) with NINEFOLD_KILL_AT_WRITE=N. NINEFOLD_COUNT_WRITES=file makes the preloaded
// copy write the running count to that file instead, so a test knows how many kill points exist.
#include "support/WriteKiller.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test {
namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killerVfs;
long killAt = 0;  // 0: only count
long writes = 0;
bool readOnly = false;  // every file opens as a file the process may not write
// Plain storage: the preloaded copy arms itself before any constructor of this file has run.
char countFile[4096];

struct KillerFile {
  sqlite3_file base;  // must come first: SQLite sees this
  sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<KillerFile*>(f)->real; }

void recordCount() {
  if (!countFile[0]) return;
  if (FILE* out = std::fopen(countFile, "w")) {
    std::fprintf(out, "%ld\n", writes);
    std::fclose(out);
  }
}

// Called before every change to a file: the Nth never happens.
void beforeWrite() {
  ++writes;
  if (killAt > 0 && writes >= killAt) kill(getpid(), SIGKILL);
  recordCount();
}

int xClose(sqlite3_file* f) {
  int rc = real(f)->pMethods->xClose(real(f));
  sqlite3_free(real(f));
  return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  beforeWrite();
  return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  beforeWrite();
  return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
  beforeWrite();
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

const sqlite3_io_methods METHODS = {3,        xClose,     xRead,         xWrite,       xTruncate,
                                    xSync,    xFileSize,  xLock,         xUnlock,      xCheckReservedLock,
                                    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                    xShmBarrier, xShmUnmap, xFetch,      xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<KillerFile*>(f);
  file->base.pMethods = nullptr;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(realVfs->szOsFile));
  if (!file->real) return SQLITE_NOMEM;
  std::memset(file->real, 0, realVfs->szOsFile);
  if (readOnly && (flags & SQLITE_OPEN_READWRITE)) {
    // What the real file system does when the file may not be written: it opens for reading.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK || !file->real->pMethods) {
    sqlite3_free(file->real);
    return rc;
  }
  file->base.pMethods = &METHODS;
  return SQLITE_OK;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  beforeWrite();
  return realVfs->xDelete(realVfs, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs->xAccess(realVfs, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return realVfs->xFullPathname(realVfs, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return realVfs->xDlOpen(realVfs, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { realVfs->xDlError(realVfs, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return realVfs->xDlSym(realVfs, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { realVfs->xDlClose(realVfs, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return realVfs->xRandomness(realVfs, n, out); }
int xSleep(sqlite3_vfs*, int us) { return realVfs->xSleep(realVfs, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs->xGetLastError(realVfs, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs->xCurrentTimeInt64(realVfs, out); }

void install() {
  if (realVfs) return;
  sqlite3_initialize();
  realVfs = sqlite3_vfs_find(nullptr);
  killerVfs = *realVfs;
  killerVfs.zName = "ninefold-write-killer";
  killerVfs.szOsFile = sizeof(KillerFile);
  killerVfs.pAppData = nullptr;
  killerVfs.xOpen = xOpen;
  killerVfs.xDelete = xDelete;
  killerVfs.xAccess = xAccess;
  killerVfs.xFullPathname = xFullPathname;
  killerVfs.xDlOpen = xDlOpen;
  killerVfs.xDlError = xDlError;
  killerVfs.xDlSym = xDlSym;
  killerVfs.xDlClose = xDlClose;
  killerVfs.xRandomness = xRandomness;
  killerVfs.xSleep = xSleep;
  killerVfs.xCurrentTime = xCurrentTime;
  killerVfs.xGetLastError = xGetLastError;
  killerVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
  // The newer system-call hooks are not needed: SQLite only calls them through the real file system.
  killerVfs.xSetSystemCall = nullptr;
  killerVfs.xGetSystemCall = nullptr;
  killerVfs.xNextSystemCall = nullptr;
  if (killerVfs.iVersion > 2) killerVfs.iVersion = 2;
  sqlite3_vfs_register(&killerVfs, 1);
}

// The preloaded copy arms itself from the environment when the program starts.
__attribute__((constructor)) void armFromEnvironment() {
  const char* at = std::getenv("NINEFOLD_KILL_AT_WRITE");
  const char* count = std::getenv("NINEFOLD_COUNT_WRITES");
  if (!at && !count) return;
  if (count) std::snprintf(countFile, sizeof countFile, "%s", count);
  KillAtWrite(at ? std::strtol(at, nullptr, 10) : 0);
}

}  // namespace

void KillAtWrite(long n) {
  install();
  killAt = n;
  writes = 0;
}

long WritesSoFar() { return writes; }

void ReadOnlyDisk(bool on) {
  install();
  readOnly = on;
}

}  // namespace test
