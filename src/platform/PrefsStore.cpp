// The SQLite side of the key-value store: opening with recovery from damaged files, one autocommit
// statement per write so that every saved key is durable the moment it is set, and transactions
// (BEGIN IMMEDIATE, with savepoints for nested ones) for keys that change together.
#include "platform/PrefsStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr int TYPE_INT = 0;
constexpr int TYPE_TEXT = 1;
constexpr int BUSY_TIMEOUT_MS = 2000;
const char* const MEMORY_PATH = ":memory:";

// One open database with its prepared statements.
struct Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* all = nullptr;
  std::string path;  // empty when in memory

  void close() {
    for (sqlite3_stmt** s : {&get, &put, &remove, &removeAll, &all}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
    path.clear();
  }
};

struct State {
  Database conn;
  bool memoryFailed = false;  // even an in-memory store could not be made; reads give defaults
  int depth = 0;              // open transactions
  bool txFailed = false;      // a write or the begin of the open transaction failed: it cannot commit
  unsigned session = 1;       // changes on every Open and Close, so that a Transaction outliving
                              // its store leaves the next one alone
  std::vector<PrefsStore::Trouble> troubles;
  std::string setAside;
};

State& state() {
  static State s;
  return s;
}

// Why an open failed, and whether the file itself is to blame (and so should be moved aside).
struct OpenError {
  std::string reason;
  bool fileAtFault = false;
  bool needsRecovery = false;  // left mid-write: only a connection that may write can repair it
  bool newer = false;          // written by a newer version of the game
};

void report(PrefsStore::Trouble trouble) {
  auto& list = state().troubles;
  if (std::find(list.begin(), list.end(), trouble) == list.end()) list.push_back(trouble);
}

bool blamesFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_IOERR:
    case SQLITE_ERROR:  // a prefs table of another shape
      return true;
    default:  // busy, locked, read-only, full, out of memory, a log that cannot be opened beside
              // it (a read-only folder): the file may be fine
      return false;
  }
}

OpenError sqliteError(sqlite3* db, int rc, const std::string& during) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {during + ": " + message, blamesFile(rc), (rc & 0xff) == SQLITE_READONLY};
}

// Runs a statement that yields at most one row; text receives its first column.
int queryFirst(sqlite3* db, const char* sql, std::string* text, sqlite3_int64* number) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    if (text) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (number) *number = sqlite3_column_int64(s, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// Also the test that an existing prefs table has the shape this game reads and writes.
int prepareAll(Database& conn) {
  sqlite3* db = conn.db;
  int rc;
  if ((rc = prepare(db, "SELECT type, value FROM prefs WHERE key = ?", &conn.get)) != SQLITE_OK ||
      (rc = prepare(db,
                    "INSERT INTO prefs(key, type, value) VALUES(?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
                    "type = excluded.type, value = excluded.value",
                    &conn.put)) != SQLITE_OK ||
      (rc = prepare(db, "DELETE FROM prefs WHERE key = ?", &conn.remove)) != SQLITE_OK ||
      (rc = prepare(db, "DELETE FROM prefs", &conn.removeAll)) != SQLITE_OK ||
      (rc = prepare(db, "SELECT key, type, value FROM prefs ORDER BY key", &conn.all)) != SQLITE_OK)
    return rc;
  return SQLITE_OK;
}

// What an existing file holds, found on a read-only connection: a connection that may write
// would delete or rewrite the file's write-ahead log when it closes, and a damaged store is to be
// moved aside exactly as it was found.
struct Found {
  sqlite3_int64 version = 0;
  bool hasTable = false;
};

std::optional<OpenError> inspect(const std::string& file, Found& found) {
  Database probe;
  int rc = sqlite3_open_v2(file.c_str(), &probe.db, SQLITE_OPEN_READONLY, nullptr);
  auto fail = [&](OpenError error) {
    probe.close();
    return std::optional<OpenError>(std::move(error));
  };
  if (rc != SQLITE_OK) return fail(sqliteError(probe.db, rc, "opening it"));
  sqlite3_extended_result_codes(probe.db, 1);
  sqlite3_busy_timeout(probe.db, BUSY_TIMEOUT_MS);
  std::string check;
  rc = queryFirst(probe.db, "PRAGMA quick_check", &check, nullptr);
  if (rc != SQLITE_OK) return fail(sqliteError(probe.db, rc, "checking it"));
  if (check != "ok") return fail({"integrity check failed: " + check, true});
  rc = queryFirst(probe.db, "PRAGMA user_version", nullptr, &found.version);
  if (rc != SQLITE_OK) return fail(sqliteError(probe.db, rc, "reading its version"));
  if (found.version > PrefsStore::SCHEMA_VERSION) {
    OpenError newer{"written by a newer version of the game (schema " + std::to_string(found.version) + ")"};
    newer.newer = true;
    return fail(newer);
  }
  sqlite3_int64 tables = 0;
  rc = queryFirst(probe.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", nullptr,
                  &tables);
  if (rc != SQLITE_OK) return fail(sqliteError(probe.db, rc, "reading its tables"));
  found.hasTable = tables > 0;
  if (found.hasTable && (rc = prepareAll(probe)) != SQLITE_OK)
    return fail(sqliteError(probe.db, rc, "its prefs table is of another kind"));
  probe.close();
  return std::nullopt;
}

// A store the game was killed in the middle of writing (its journal still beside it, or its log
// never indexed) is repaired by the first connection that may write: SQLite rolls the unfinished
// change back when that connection first reads.
std::optional<OpenError> recover(const std::string& file) {
  Database repair;
  int rc = sqlite3_open_v2(file.c_str(), &repair.db, SQLITE_OPEN_READWRITE, nullptr);
  std::optional<OpenError> error;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(repair.db, 1);
    sqlite3_busy_timeout(repair.db, BUSY_TIMEOUT_MS);
    rc = queryFirst(repair.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr);
  }
  if (rc != SQLITE_OK) error = sqliteError(repair.db, rc, "repairing an unfinished write");
  if (error) error->needsRecovery = false;
  repair.close();
  return error;
}

// Opens one database (MEMORY_PATH or a file); on success conn holds it, on failure conn is closed.
std::optional<OpenError> openDatabase(const std::string& file, Database& conn) {
  bool inMemory = file == MEMORY_PATH;
  Found found;
  std::error_code ec;
  bool inspected = !inMemory && fs::exists(file, ec);
  if (inspected) {
    auto error = inspect(file, found);
    if (error && error->needsRecovery) {
      Log::Warning("The saved data " + file + " was left in the middle of a write (" + error->reason +
                   "); repairing it");
      error = recover(file);
      if (!error) error = inspect(file, found);
    }
    if (error) return error;
  }
  int rc = sqlite3_open_v2(file.c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3* db = conn.db;
  auto fail = [&](OpenError error) {
    if (inspected) error.fileAtFault = false;  // it read well: the trouble is elsewhere (permissions, disk)
    conn.close();
    return std::optional<OpenError>(std::move(error));
  };
  if (rc != SQLITE_OK) return fail(sqliteError(db, rc, "opening it"));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  // SQLite opens a file it may not write for reading only; every save would then fail.
  if (sqlite3_db_readonly(db, "main") == 1) return fail({"the file cannot be written"});
  if (!inMemory) {
    std::string mode;
    rc = queryFirst(db, "PRAGMA journal_mode=WAL", &mode, nullptr);
    if (rc != SQLITE_OK) return fail(sqliteError(db, rc, "setting the journal mode"));
    if (mode != "wal") Log::Warning("Saved data " + file + " cannot use a write-ahead log (journal mode " + mode + ")");
    // Per connection, so it is set on every open: a commit reaches the disk before the write returns.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(sqliteError(db, rc, "setting synchronous writes"));
  }
  if (!found.hasTable || found.version < PrefsStore::SCHEMA_VERSION) {
    const std::string schema =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
        "PRAGMA user_version=" + std::to_string(PrefsStore::SCHEMA_VERSION) + ";"
        "COMMIT;";
    rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      OpenError error = sqliteError(db, rc, "creating the table");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(error);
    }
  }
  if ((rc = prepareAll(conn)) != SQLITE_OK) return fail(sqliteError(db, rc, "preparing statements"));
  conn.path = inMemory ? "" : file;
  return std::nullopt;
}

// Reads every key of a store that is left as it is on disk into the (open, empty) in-memory one.
// Returns how many keys were read, or -1 when the file could not be read.
int copyIntoMemory(const std::string& file, Database& memory) {
  sqlite3* source = nullptr;
  sqlite3_stmt* rows = nullptr;
  auto openRows = [&](const std::string& name, int flags) {
    sqlite3_finalize(rows);
    rows = nullptr;
    if (source) sqlite3_close(source);
    source = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY | flags, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(source, BUSY_TIMEOUT_MS);
      rc = sqlite3_prepare_v2(source, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
    }
    return rc;
  };
  int rc = openRows(file, 0);
  // A store that uses a write-ahead log needs its index file beside it, which a folder that may
  // not be written cannot take: read the file alone, as one nobody is changing.
  if (rc != SQLITE_OK) {
    std::string uri = "file:";
    for (char ch : file) {
      if (ch == '%' || ch == '?' || ch == '#') {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
        uri += escaped;
      } else {
        uri += ch;
      }
    }
    rc = openRows(uri + "?immutable=1", SQLITE_OPEN_URI);
  }
  int copied = rc == SQLITE_OK ? 0 : -1;
  while (rc == SQLITE_OK && sqlite3_step(rows) == SQLITE_ROW) {
    sqlite3_stmt* put = memory.put;
    sqlite3_bind_value(put, 1, sqlite3_column_value(rows, 0));
    sqlite3_bind_value(put, 2, sqlite3_column_value(rows, 1));
    sqlite3_bind_value(put, 3, sqlite3_column_value(rows, 2));
    if (sqlite3_step(put) == SQLITE_DONE) ++copied;
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
  }
  sqlite3_finalize(rows);
  sqlite3_close(source);
  return copied;
}

bool openMemory() {
  auto& s = state();
  if (auto error = openDatabase(MEMORY_PATH, s.conn)) {
    Log::Error("Could not make an in-memory store (" + error->reason + "); nothing will be saved");
    s.memoryFailed = true;
    return false;
  }
  return true;
}

// The open database, opening the in-memory one on first use.
Database* connection() {
  auto& s = state();
  if (s.conn.db) return &s.conn;
  if (s.memoryFailed || !openMemory()) return nullptr;
  return &s.conn;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the store (and its log files, so that they stay readable together) out of the way.
// Returns the new name, or empty with error set.
std::string moveAside(const std::string& file, std::string& error) {
  std::error_code ec;
  std::string base = file + ".corrupt-" + timestamp();
  std::string target = base;
  for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string side = file + suffix;
    if (fs::exists(side, ec)) {
      fs::rename(side, target + suffix, ec);
      // A stale -shm left in place would be rebuilt; a stale -wal or -journal would be replayed
      // into the fresh store.
      if (ec) fs::remove(side, ec);
    }
  }
  return target;
}

void reportWriteFailure(sqlite3* db, const std::string& what) {
  Log::Error("Could not save " + what + ": " + sqlite3_errmsg(db));
}

// Runs one prepared write. Inside a transaction that already failed nothing is written: SQLite may
// have rolled the transaction back by itself, and a write now would land on its own.
void runWrite(Database& c, sqlite3_stmt* s, const std::string& what) {
  auto& st = state();
  if (st.depth > 0 && st.txFailed) {
    Log::Warning("Not saving " + what + ": the change it belongs to already failed and is undone");
    return;
  }
  if (sqlite3_step(s) != SQLITE_DONE) {
    reportWriteFailure(c.db, what);
    if (st.depth > 0) st.txFailed = true;
    if (!c.path.empty()) report(PrefsStore::Trouble::WRITE_FAILED);
  }
}

bool execute(sqlite3* db, const std::string& sql, const char* what) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Log::Error(std::string("Could not ") + what + " the saved data: " + (message ? message : sqlite3_errstr(rc)));
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::string savepoint(int depth) { return "tx" + std::to_string(depth); }

// Undoes the transaction at the given depth (1 = outermost) if SQLite still holds it open.
void rollBack(sqlite3* db, int depth) {
  if (!db || sqlite3_get_autocommit(db)) return;  // already rolled back by SQLite
  if (depth == 1)
    execute(db, "ROLLBACK", "roll back a change to");
  else
    execute(db, "ROLLBACK TO " + savepoint(depth) + "; RELEASE " + savepoint(depth), "roll back a change to");
}

void finish(sqlite3_stmt* s) {
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
}

void bindKey(sqlite3_stmt* s, const std::string& key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

void put(const std::string& key, int type, const int* number, const std::string* text) {
  Database* c = connection();
  if (!c) return;
  sqlite3_stmt* s = c->put;
  bindKey(s, key);
  sqlite3_bind_int(s, 2, type);
  if (number) sqlite3_bind_int(s, 3, *number);
  if (text) sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
  runWrite(*c, s, "\"" + key + "\"");
  finish(s);
}

// Positions the lookup statement on the key's row; false when absent or unreadable.
bool findRow(Database& c, const std::string& key) {
  bindKey(c.get, key);
  int rc = sqlite3_step(c.get);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Log::Error("Could not read \"" + key + "\": " + sqlite3_errmsg(c.db));
  return false;
}

std::string columnText(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, column)) : std::string();
}

bool readInt(sqlite3_stmt* s, int& out) {
  if (sqlite3_column_int(s, 0) != TYPE_INT || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return false;
  sqlite3_int64 v = sqlite3_column_int64(s, 1);
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool readText(sqlite3_stmt* s, std::string& out) {
  if (sqlite3_column_int(s, 0) != TYPE_TEXT || sqlite3_column_type(s, 1) == SQLITE_NULL) return false;
  out = columnText(s, 1);
  return true;
}

// A text as a JSON string; bytes that are not UTF-8 (a name cut mid-character) become U+FFFD so
// that dumping the result never throws.
nlohmann::json jsonText(std::string text) {
  nlohmann::json j = std::move(text);
  try {
    (void)j.dump();
  } catch (const nlohmann::json::type_error&) {
    j = nlohmann::json::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return j;
}

}  // namespace

bool PrefsStore::Open(const std::string& dataDir) {
  Close();
  auto& s = state();
  s.memoryFailed = false;
  s.troubles.clear();
  s.setAside.clear();
  auto fallBack = [](const std::string& why) {
    Log::Error(why + "; the game keeps its data in memory for this run and will not save it");
    report(Trouble::CANNOT_SAVE);
    openMemory();
    return false;
  };
  if (dataDir.empty()) return fallBack("No data folder for the saved data");

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir, ec))
    return fallBack("Could not create the data folder " + dataDir + (ec ? " (" + ec.message() + ")" : ""));

  std::string file = dataDir + "/" + FILE_NAME;
  std::optional<OpenError> error;
  if (fs::is_directory(file, ec))
    error = OpenError{"a folder is in its place", true};
  else
    error = openDatabase(file, s.conn);
  if (!error) {
    Log::Info("Saved data: " + file);
    return true;
  }
  if (!error->fileAtFault && fs::is_regular_file(file, ec)) {
    // The store may well be fine - it only cannot be written here and now, or it is not this
    // version's to write. It stays exactly as it is; this run plays on a copy of its keys.
    report(error->newer ? Trouble::NEWER_VERSION : Trouble::CANNOT_SAVE);
    if (openMemory()) {
      int copied = copyIntoMemory(file, s.conn);
      Log::Error("The saved data " + file + " is left as it is (" + error->reason + "); " +
                 (copied >= 0 ? std::to_string(copied) + " keys were read into memory"
                              : std::string("it could not be read either")) +
                 ", and nothing will be saved in this run");
    }
    return false;
  }
  if (!error->fileAtFault || !fs::exists(fs::symlink_status(file, ec)))
    return fallBack("Could not open the saved data " + file + " (" + error->reason + ")");

  std::string renameError;
  std::string aside = moveAside(file, renameError);
  if (aside.empty())
    return fallBack("The saved data " + file + " could not be read (" + error->reason +
                    ") and could not be moved aside (" + renameError + ")");
  Log::Error("The saved data " + file + " could not be read (" + error->reason + "); it was moved to " + aside +
             " and a fresh store is used");
  s.setAside = aside;
  report(Trouble::SET_ASIDE);
  if (auto again = openDatabase(file, s.conn))
    return fallBack("Could not start a fresh store at " + file + " (" + again->reason + ")");
  Log::Info("Saved data: " + file);
  return true;
}

const std::vector<PrefsStore::Trouble>& PrefsStore::Troubles() { return state().troubles; }

const std::string& PrefsStore::SetAsidePath() { return state().setAside; }

void PrefsStore::Close() {
  auto& s = state();
  if (s.depth > 0) {
    Log::Warning("The saved data was closed during an unfinished change; the change is undone");
    rollBack(s.conn.db, 1);
  }
  s.conn.close();
  s.memoryFailed = false;
  s.depth = 0;
  s.txFailed = false;
  ++s.session;
}

PrefsStore::Transaction::Transaction() {
  auto& s = state();
  session_ = s.session;
  depth_ = ++s.depth;
  Database* c = connection();
  if (!c) {
    s.txFailed = true;
    return;
  }
  if (depth_ == 1) {
    s.txFailed = false;
    if (!execute(c->db, "BEGIN IMMEDIATE", "begin a change to")) s.txFailed = true;
  } else if (!s.txFailed && !execute(c->db, "SAVEPOINT " + savepoint(depth_), "begin a change to")) {
    s.txFailed = true;
  }
}

PrefsStore::Transaction::~Transaction() {
  if (done_) return;
  auto& s = state();
  if (session_ != s.session || depth_ != s.depth) return;  // the store was closed meanwhile
  rollBack(s.conn.db, depth_);
  --s.depth;
  if (s.depth == 0) s.txFailed = false;
}

bool PrefsStore::Transaction::Commit() {
  auto& s = state();
  if (done_) return false;
  done_ = true;
  if (session_ != s.session) return false;
  if (depth_ != s.depth) {
    Log::Error("A change to the saved data was committed while a change inside it was still open");
    return false;
  }
  sqlite3* db = s.conn.db;
  bool kept = !s.txFailed && db && !sqlite3_get_autocommit(db);
  if (kept) {
    if (depth_ == 1)
      kept = execute(db, "COMMIT", "commit a change to");
    else
      kept = execute(db, "RELEASE " + savepoint(depth_), "keep a change to");
  }
  if (!kept) {
    rollBack(db, depth_);
    if (depth_ > 1) s.txFailed = true;  // the outer change cannot be whole any more
  }
  --s.depth;
  if (s.depth == 0) s.txFailed = false;
  return kept;
}

bool PrefsStore::InTransaction() { return state().depth > 0; }

int PrefsStore::GetInt(const std::string& key, int defaultValue) {
  Database* c = connection();
  if (!c) return defaultValue;
  int value = defaultValue;
  if (findRow(*c, key) && !readInt(c->get, value)) value = defaultValue;
  finish(c->get);
  return value;
}

int PrefsStore::GetIntInRange(const std::string& key, int defaultValue, int min, int max) {
  if (!HasKey(key)) return defaultValue;
  int value = GetInt(key, defaultValue);
  if (value >= min && value <= max) return value;
  int kept = value < min ? min : max;
  Log::Warning("Saved \"" + key + "\" is " + std::to_string(value) + ", outside " + std::to_string(min) + ".." +
               std::to_string(max) + "; " + std::to_string(kept) + " is used");
  return kept;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
  Database* c = connection();
  if (!c) return defaultValue;
  std::string value = defaultValue;
  if (findRow(*c, key) && !readText(c->get, value)) value = defaultValue;
  finish(c->get);
  return value;
}

void PrefsStore::SetInt(const std::string& key, int value) { put(key, TYPE_INT, &value, nullptr); }

void PrefsStore::SetString(const std::string& key, const std::string& value) { put(key, TYPE_TEXT, nullptr, &value); }

bool PrefsStore::HasKey(const std::string& key) {
  Database* c = connection();
  if (!c) return false;
  bool found = findRow(*c, key);
  finish(c->get);
  return found;
}

void PrefsStore::DeleteKey(const std::string& key) {
  Database* c = connection();
  if (!c) return;
  bindKey(c->remove, key);
  runWrite(*c, c->remove, "the removal of \"" + key + "\"");
  finish(c->remove);
}

void PrefsStore::DeleteAll() {
  Database* c = connection();
  if (!c) return;
  runWrite(*c, c->removeAll, "the removal of every key");
  finish(c->removeAll);
}

nlohmann::json PrefsStore::Dump() {
  nlohmann::json out = nlohmann::json::object();
  Database* c = connection();
  if (!c) return out;
  sqlite3_stmt* s = c->all;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key = columnText(s, 0);
    int type = sqlite3_column_int(s, 1);
    if (type == TYPE_INT && sqlite3_column_type(s, 2) == SQLITE_INTEGER)
      out[key] = sqlite3_column_int64(s, 2);
    else
      out[key] = jsonText(columnText(s, 2));
  }
  if (rc != SQLITE_DONE) Log::Error(std::string("Could not read the saved data: ") + sqlite3_errmsg(c->db));
  finish(s);
  return out;
}

std::string PrefsStore::Path() { return state().conn.path; }

std::string PrefsStore::DefaultDataDir() {
  char* pref = SDL_GetPrefPath("Ninefold", "NinefoldClash");
  if (!pref) {
    Log::Error(std::string("No per-user data folder: ") + SDL_GetError());
    return {};
  }
  std::string dir = pref;
  SDL_free(pref);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

sqlite3* PrefsStore::Connection() {
  auto* c = connection();
  return c ? c->db : nullptr;
}

}  // namespace eng
