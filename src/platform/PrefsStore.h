// The persistent key-value store: integers and texts by key, written to disk the moment they change.
// Backed by SQLite in WAL mode, so a crash or power loss never leaves a half-written store. Keys that
// change together are written in one Transaction, so a crash leaves all of them or none.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

class PrefsStore {
 public:
  static constexpr int SCHEMA_VERSION = 1;
  static constexpr const char* FILE_NAME = "prefs.db";

  // Opens dataDir + "/prefs.db", creating the folder if needed. A damaged or unreadable file is
  // moved aside and a fresh store is used. A store that cannot be written (a read-only file or
  // folder) or that a newer version of the game wrote is left untouched and its keys are read
  // into memory for this run. If even a fresh store cannot be made the store lives in memory.
  // Returns true when the store is backed by a file. Until Open is called (and after Close) the
  // store is in memory and starts empty.
  static bool Open(const std::string& dataDir);
  static void Close();

  // What went wrong with the saved data, for telling the player. Open starts the list afresh;
  // each kind is listed once, in the order it happened.
  enum class Trouble {
    SET_ASIDE,      // the store could not be read: it was moved to SetAsidePath(), a fresh one is used
    NEWER_VERSION,  // written by a newer version of the game: left as it is, read into memory
    CANNOT_SAVE,    // the store cannot be written (read-only, no folder): read into memory if it could be
    WRITE_FAILED,   // a write failed later on (a full disk): that change is not saved
  };
  static const std::vector<Trouble>& Troubles();
  static const std::string& SetAsidePath();

  // Reading a key that holds the other type gives the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // A saved integer the game keeps within min..max: a stored value outside (one the game never
  // wrote) is brought to the nearest end with a warning. An absent key gives the default as it is.
  static int GetIntInRange(const std::string& key, int defaultValue, int min, int max);
  static void SetInt(const std::string& key, int value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Every key as one object: integers as numbers, texts as strings.
  static nlohmann::json Dump();

  // The file in use; empty while the store is in memory.
  static std::string Path();
  // The per-user data folder, without a trailing slash; empty when the system has none.
  static std::string DefaultDataDir();

  // Every write from its construction until Commit() lands on disk together, or none does:
  //   { PrefsStore::Transaction tx; SetInt("gold", g); SetString("ownedCards", list); tx.Commit(); }
  // Leaving the scope without Commit() rolls its writes back. A Transaction opened while another is
  // open joins it: its Commit() only keeps its writes for the outer one (nothing reaches the disk
  // before the outermost Commit), and leaving it without Commit() undoes just its own writes. Reads
  // inside see the uncommitted writes. Close() rolls back whatever is still open.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True when the writes are kept: on disk for the outermost one, held for the outer one when
    // nested. False (with everything of this transaction undone) when a write or the commit
    // failed, the store was closed meanwhile, or Commit() was already called.
    bool Commit();

   private:
    int depth_ = 0;         // 1 for the outermost; 0 when it could not begin
    unsigned session_ = 0;  // which open store it belongs to
    bool done_ = false;
  };
  // True while a Transaction is open.
  static bool InTransaction();

  // The open connection, for diagnostics and for tests that simulate a failing disk.
  static sqlite3* Connection();
};

}  // namespace eng
