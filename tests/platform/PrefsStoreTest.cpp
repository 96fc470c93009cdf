// The saved-data store: typed values, persistence across reopen and crash, recovery from damaged
// files and failing writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "support/WriteKiller.h"

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::PrefsStore;

namespace {

// Drives the store through its static interface against a fresh temporary folder for each test,
// and checks values, logged errors and reported troubles, often after a Close and a second Open to
// prove that data reached the disk. The store is one per process, so TearDown closes it before the
// folder goes. Crash tests fork a child that writes and dies, then open the same folder in the
// parent. Damage and full disks are made with plain SQLite calls, stray files and the
// write-killing helpers.
class PrefsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ninefold-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Closing comes first so that no connection holds files in the folder, and the next test does
    // not inherit this store.
    PrefsStore::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string file() const { return dir + "/prefs.db"; }
  std::vector<std::string> movedAside() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("prefs.db.corrupt-")) names.push_back(e.path().string());
    // A moved log file has the same prefix and ends in "-wal", so it is listed too. Sorting puts
    // the shorter name first, which makes element 0 the database itself.
    std::sort(names.begin(), names.end());
    return names;
  }
  static void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty text.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string pragma(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(PrefsStore::Connection(), sql, -1, &s, nullptr);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
    // out first. Numbers come back as text too, such as "2".
    std::string out = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_finalize(s);
    return out;
  }

  std::string dir;
};

// Zero, a negative number and both ends of the int range, to catch narrowing or a zero taken for
// an absent key.
const std::vector<std::pair<std::string, int>> INTS = {
    {"gold", 500}, {"zero", 0}, {"skillDiff", -2}, {"min", INT_MIN}, {"max", INT_MAX}};
// The last key and value are full of quotes and SQL, so they only come back unchanged if the store
// does not paste them into its statements.
const std::vector<std::pair<std::string, std::string>> TEXTS = {
    {"name", "Player"},
    {"empty", ""},
    {"utf8", "Игрок 🃏 Joueur·é"},
    {"ownedCards", "06100,01110,06010,"},
    {"x'); DROP TABLE prefs; --", "a \"quoted\" ' value; --"},
};

void writeAll() {
  for (auto& [k, v] : INTS) PrefsStore::SetInt(k, v);
  for (auto& [k, v] : TEXTS) PrefsStore::SetString(k, v);
}
// The defaults given here differ from every stored value, so a lost key shows up instead of
// passing by chance. That matters most for "zero" and "empty".
void expectAll() {
  for (auto& [k, v] : INTS) EXPECT_EQ(PrefsStore::GetInt(k, 12345), v) << k;
  for (auto& [k, v] : TEXTS) EXPECT_EQ(PrefsStore::GetString(k, "default"), v) << k;
}

TEST_F(PrefsStoreTest, WorksInMemoryBeforeOpen) {
  EXPECT_EQ(PrefsStore::Path(), "");
  writeAll();
  expectAll();
  PrefsStore::Close();  // the in-memory store is gone with it
  // This lookup runs on a new, empty in-memory store.
  EXPECT_FALSE(PrefsStore::HasKey("gold"));
}

TEST_F(PrefsStoreTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::Path(), file());
  writeAll();
  PrefsStore::SetInt("gold", 750);  // an overwrite keeps only the newest value
  PrefsStore::Close();
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 750);
  // Puts back the value expectAll looks for, and shows that a reopened store takes writes.
  PrefsStore::SetInt("gold", 500);
  expectAll();
}

TEST_F(PrefsStoreTest, OpenCreatesTheDataFolder) {
  // Neither "a" nor "a/b" exists, so Open has to make both levels.
  std::string nested = dir + "/a/b";
  ASSERT_TRUE(PrefsStore::Open(nested));
  PrefsStore::SetInt("stars", 3);
  EXPECT_TRUE(fs::is_regular_file(nested + "/prefs.db"));
}

TEST_F(PrefsStoreTest, FileUsesWalFullSyncAndSchemaVersion) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
  // This setting belongs to a connection and is not kept in the file, so it must be asked on the
  // store's own connection.
  EXPECT_EQ(pragma("PRAGMA synchronous"), "2");  // FULL
  EXPECT_EQ(pragma("PRAGMA user_version"), std::to_string(PrefsStore::SCHEMA_VERSION));
}

TEST_F(PrefsStoreTest, AbsentKeysAndOtherTypesGiveTheDefault) {
  LogCapture log;
  EXPECT_EQ(PrefsStore::GetInt("gold", 500), 500);
  EXPECT_EQ(PrefsStore::GetInt("gold"), 0);
  EXPECT_EQ(PrefsStore::GetString("name", "player"), "player");
  EXPECT_EQ(PrefsStore::GetString("name"), "");
  PrefsStore::SetString("mapSelected", "3");
  PrefsStore::SetInt("newCards", 1);
  // The text "3" is not turned into a number: a key of the other type acts as absent, and nothing
  // is logged about it.
  EXPECT_EQ(PrefsStore::GetInt("mapSelected", -1), -1);
  EXPECT_EQ(PrefsStore::GetString("newCards", "true"), "true");
  EXPECT_TRUE(log.lines().empty());
  // Writing the other type replaces the key's type too.
  PrefsStore::SetInt("mapSelected", 3);
  EXPECT_EQ(PrefsStore::GetInt("mapSelected", -1), 3);
  EXPECT_EQ(PrefsStore::GetString("mapSelected", "none"), "none");
}

TEST_F(PrefsStoreTest, HasDeleteAndDeleteAll) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  writeAll();
  EXPECT_TRUE(PrefsStore::HasKey("empty"));  // an empty text is still a key
  PrefsStore::DeleteKey("gold");
  PrefsStore::DeleteKey("never-written");
  EXPECT_FALSE(PrefsStore::HasKey("gold"));
  EXPECT_EQ(PrefsStore::GetInt("gold", 500), 500);
  EXPECT_TRUE(PrefsStore::HasKey("name"));
  PrefsStore::DeleteAll();
  PrefsStore::Close();
  // Reopening shows that the erasing reached the file.
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_TRUE(PrefsStore::Dump().empty());
  PrefsStore::SetInt("gold", 10);  // still writable after erasing everything
  EXPECT_EQ(PrefsStore::GetInt("gold"), 10);
}

TEST_F(PrefsStoreTest, WriteSurvivesAProcessThatDiesWithoutClosing) {
  // The parent has not used the store yet, because an SQLite connection must not be carried across
  // a fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool opened = PrefsStore::Open(dir);
    PrefsStore::SetInt("gold", 1234);
    PrefsStore::SetString("name", "Survivor");
    _exit(opened ? 0 : 1);  // no Close, no destructors: as if the game was killed
  }
  int status = 0;
  // Waiting until the child is gone also means its file locks are released before the parent opens
  // the store.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // A clean close of the last connection would fold the log into the database and delete it, so
  // its presence proves that the child did not close.
  EXPECT_TRUE(fs::exists(file() + "-wal"));  // the write lives in the log, not yet in the file
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 1234);
  EXPECT_EQ(PrefsStore::GetString("name"), "Survivor");
}

// One way to spoil a store: make gets the path where prefs.db belongs and puts something unusable
// there. The lambdas capture nothing, so they convert to plain function pointers.
struct Damage {
  const char* name;
  void (*make)(const std::string& file);
};

// Runs SQL on a file behind the store's back, creating the file if needed. Call it only while the
// store is closed.
void makeDb(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

const Damage DAMAGES[] = {
    {"garbage", [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x5a') << "not a db"; }},
    {"garbage and log files", [](const std::string& f) {
       std::ofstream(f, std::ios::binary) << "\x01\x02garbage";
       std::ofstream(f + "-wal", std::ios::binary) << "stale log";
       std::ofstream(f + "-shm", std::ios::binary) << "stale index";
     }},
    {"a folder", [](const std::string& f) { fs::create_directories(f + "/inside"); }},
    {"foreign table", [](const std::string& f) { makeDb(f, "CREATE TABLE prefs(id INTEGER, blob BLOB);"); }},
    {"truncated", [](const std::string& f) {
       // The 20000 bytes need about five pages of 4096 bytes. Keeping two leaves a valid header
       // and schema but cuts off the rest of the value.
       makeDb(f, "CREATE TABLE t(x); INSERT INTO t VALUES(randomblob(20000));");
       fs::resize_file(f, 2 * 4096);  // pages the table needs are gone
     }},
};

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
  for (const Damage& damage : DAMAGES) {
    SCOPED_TRACE(damage.name);
    // The store still holds the last round's file, so it is closed before the folder is emptied.
    // The emptying also ensures that the files found aside come from this round.
    PrefsStore::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    damage.make(file());
    // Recorded before Open, which moves these files away.
    bool wasFolder = fs::is_directory(file());
    std::string before = wasFolder ? "" : readFile(file());
    bool hadWal = fs::exists(file() + "-wal");

    LogCapture log;
    EXPECT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    auto aside = movedAside();
    // At least one, not exactly one, because a log file moved along with the database is listed as
    // well.
    ASSERT_GE(aside.size(), 1u);
    EXPECT_EQ(PrefsStore::Troubles(), std::vector{PrefsStore::Trouble::SET_ASIDE});
    EXPECT_EQ(PrefsStore::SetAsidePath(), aside[0]);
    EXPECT_TRUE(log.containsSubstring("moved to " + aside[0])) << (log.lines().empty() ? "" : log.lines()[0].text);
    if (!wasFolder) {
      EXPECT_EQ(readFile(aside[0]), before);
    }
    if (hadWal) {
      // The log keeps the name of its database plus "-wal", so the two still belong together after
      // the move.
      EXPECT_EQ(readFile(aside[0] + "-wal"), "stale log");
    }

    EXPECT_EQ(PrefsStore::Path(), file());
    EXPECT_EQ(PrefsStore::GetInt("gold", 500), 500);
    PrefsStore::SetInt("gold", 42);
    PrefsStore::Close();
    LogCapture again;
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(PrefsStore::GetInt("gold"), 42);
    EXPECT_EQ(again.count(LogLevel::Error), 0);
    // Troubles describe the current opening: the fresh store has none, though the one before
    // reported SET_ASIDE.
    EXPECT_TRUE(PrefsStore::Troubles().empty());
  }
}

// A store the game may not write, or one a newer version wrote, is never set aside: it stays as
// it is on disk, and this run plays on its keys read into memory.
TEST_F(PrefsStoreTest, AStoreFromANewerVersionOrThatCannotBeWrittenIsLeftAsItIsAndReadIntoMemory) {
  struct Case {
    const char* name;
    bool newer;
    PrefsStore::Trouble trouble;
  };
  for (Case c : {Case{"newer version", true, PrefsStore::Trouble::NEWER_VERSION},
                 Case{"read-only disk", false, PrefsStore::Trouble::CANNOT_SAVE}}) {
    SCOPED_TRACE(c.name);
    PrefsStore::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(PrefsStore::Open(dir));
    PrefsStore::SetInt("gold", 900);
    PrefsStore::SetString("ownedCards", "06100,01110,");
    PrefsStore::Close();
    // The number has to stay above SCHEMA_VERSION, or this case no longer stands for a newer
    // store.
    if (c.newer) makeDb(file(), "PRAGMA user_version=7;");
    // Taken after the version change, so the later comparison is with the file exactly as Open
    // found it.
    std::string before = readFile(file());

    // Switched on only once the store is filled. Up to the call that switches it off there are
    // only EXPECT_ checks, which do not leave the test, so a failed check cannot leave the disk
    // read-only for later tests.
    if (!c.newer) test::ReadOnlyDisk(true);
    LogCapture log;
    // False means that nothing will be saved, not that the store is unusable: the reads and writes
    // below still work.
    EXPECT_FALSE(PrefsStore::Open(dir));
    EXPECT_EQ(PrefsStore::Troubles(), std::vector{c.trouble});
    EXPECT_TRUE(log.containsSubstring("is left as it is")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(movedAside().empty());
    // An empty path is how a store in memory shows itself.
    EXPECT_EQ(PrefsStore::Path(), "");
    EXPECT_EQ(PrefsStore::GetInt("gold"), 900) << "the player's progress is still there to see";
    EXPECT_EQ(PrefsStore::GetString("ownedCards"), "06100,01110,");
    PrefsStore::SetInt("gold", 1000);  // the run goes on in memory
    EXPECT_EQ(PrefsStore::GetInt("gold"), 1000);
    PrefsStore::Close();
    test::ReadOnlyDisk(false);
    EXPECT_EQ(readFile(file()), before) << "the file is untouched";
  }
}

TEST_F(PrefsStoreTest, UnusableDataFolderFallsBackToMemory) {
  // A plain file stands at the path of the data folder, so no folder can be made there and no
  // database opened inside it.
  std::string blocked = dir + "/blocked";
  writeFile(blocked, "a file where the folder should be");
  LogCapture log;
  EXPECT_FALSE(PrefsStore::Open(blocked));
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_EQ(PrefsStore::Path(), "");
  PrefsStore::SetInt("gold", 7);
  EXPECT_EQ(PrefsStore::GetInt("gold"), 7);
  EXPECT_EQ(readFile(blocked), "a file where the folder should be");
}

TEST_F(PrefsStoreTest, FailedWritesAreLoggedAndKeepTheOldValue) {
  struct Failure {
    const char* name;
    const char* sql;
  };
  for (Failure failure : {Failure{"read-only", "PRAGMA query_only=1"},
                          Failure{"disk full", "PRAGMA max_page_count=2"}}) {
    SCOPED_TRACE(failure.name);
    // Both limits belong to the connection, so closing and reopening frees the second case from
    // the first one's limit.
    PrefsStore::Close();
    ASSERT_TRUE(PrefsStore::Open(dir));
    PrefsStore::DeleteAll();
    PrefsStore::SetString("name", "before");
    ASSERT_EQ(sqlite3_exec(PrefsStore::Connection(), failure.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    // About 25 pages of 4096 bytes, far more than the page limit allows.
    PrefsStore::SetString("name", std::string(100000, 'x'));
    PrefsStore::SetInt("gold", 1);
    // Not an exact count: on the full disk the small number may still fit in a page that exists,
    // while in the read-only case both writes fail.
    EXPECT_GE(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.containsSubstring("\"name\""));
    EXPECT_EQ(PrefsStore::GetString("name"), "before");
    // One entry even when both writes failed, so a repeated trouble is listed once.
    EXPECT_EQ(PrefsStore::Troubles(), std::vector{PrefsStore::Trouble::WRITE_FAILED});
  }
}

TEST_F(PrefsStoreTest, DumpHoldsEveryKeyWithItsType) {
  writeAll();
  nlohmann::json dump = PrefsStore::Dump();
  // Equal sizes rule out extra keys, such as the store's own bookkeeping showing up in the dump.
  ASSERT_EQ(dump.size(), INTS.size() + TEXTS.size());
  for (auto& [k, v] : INTS) {
    EXPECT_TRUE(dump[k].is_number_integer()) << k;
    EXPECT_EQ(dump[k].get<int>(), v);
  }
  for (auto& [k, v] : TEXTS) EXPECT_EQ(dump[k], v) << k;
  EXPECT_EQ(nlohmann::json::parse(dump.dump()), dump);
}

TEST_F(PrefsStoreTest, DumpOfATextCutMidCharacterStillPrints) {
  // Each of these letters takes two bytes in UTF-8, so three bytes are the first letter and half
  // of the second.
  std::string cut = std::string("Игрок").substr(0, 3);  // the second letter lost its last byte
  PrefsStore::SetString("name", cut);
  EXPECT_EQ(PrefsStore::GetString("name"), cut);  // stored as given
  std::string printed;
  // The JSON library throws by default when it prints a text that is not valid UTF-8, so Dump has
  // to replace the broken bytes first. Only the dump is changed; GetString still gives the stored
  // bytes.
  EXPECT_NO_THROW(printed = PrefsStore::Dump().dump());
  EXPECT_NE(printed.find("\xEF\xBF\xBD"), std::string::npos) << printed;  // U+FFFD
}

// A new player's game killed at any write while its store is being made: the next start repairs
// the store (rather than giving up on it for good) and saves.
TEST_F(PrefsStoreTest, AStoreKilledWhileItIsBeingCreatedIsRepairedAtTheNextOpen) {
  // Runs a first start in a child and returns its raw wait status. With killAt 0 the child lives
  // and its exit code is 10 plus the number of writes, capped at 100 to fit the eight bits of an
  // exit code. Exit code 1 means the store did not open.
  auto firstStart = [&](long killAt) {
    pid_t child = fork();
    if (child == 0) {
      test::KillAtWrite(killAt);
      bool opened = PrefsStore::Open(dir);
      PrefsStore::SetInt("chosenLanguage", 2);
      _exit(opened ? 10 + static_cast<int>(std::min(test::WritesSoFar(), 100L)) : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  int status = firstStart(0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 10) << status;
  // An exit code of 17, for example, means 7 writes, so the loop kills before writes 1 to 7.
  int total = WEXITSTATUS(status) - 10;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(total));
    // Also keeps the parent's connection from being carried into the next fork.
    PrefsStore::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    status = firstStart(n);
    // A normal exit would mean that the kill never came and the round tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    LogCapture log;
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(PrefsStore::Path(), file());
    // A half-made store must not be taken for a damaged one: no error, and nothing moved aside.
    EXPECT_EQ(log.count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(movedAside().empty());
    // Both answers are right: -1 if the kill came before the language was saved, 2 if it came
    // after.
    int language = PrefsStore::GetInt("chosenLanguage", -1);
    EXPECT_TRUE(language == -1 || language == 2) << language;
    PrefsStore::SetInt("gold", 42);
    PrefsStore::Close();
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(PrefsStore::GetInt("gold"), 42);
  }
}

// Keys that change together: one transaction.

TEST_F(PrefsStoreTest, TransactionCommitKeepsEveryWriteAndLeavingWithoutItUndoesThem) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  PrefsStore::SetInt("gold", 100);
  PrefsStore::SetString("ownedCards", "06100,");
  PrefsStore::SetInt("tutorialCompleted", 0);
  {
    // The object's scope is the transaction: leaving the block without Commit undoes the three
    // writes and the deletion.
    PrefsStore::Transaction tx;
    EXPECT_TRUE(PrefsStore::InTransaction());
    PrefsStore::SetInt("gold", 250);
    PrefsStore::SetString("ownedCards", "06100,01110,");
    PrefsStore::SetInt("stars", 3);
    PrefsStore::DeleteKey("tutorialCompleted");
    // Reads inside see the uncommitted writes.
    EXPECT_EQ(PrefsStore::GetInt("gold"), 250);
    EXPECT_EQ(PrefsStore::GetString("ownedCards"), "06100,01110,");
    EXPECT_FALSE(PrefsStore::HasKey("tutorialCompleted"));
  }  // no Commit
  EXPECT_FALSE(PrefsStore::InTransaction());
  EXPECT_EQ(PrefsStore::GetInt("gold"), 100);
  EXPECT_EQ(PrefsStore::GetString("ownedCards"), "06100,");
  EXPECT_FALSE(PrefsStore::HasKey("stars"));
  EXPECT_TRUE(PrefsStore::HasKey("tutorialCompleted"));
  {
    PrefsStore::Transaction tx;
    PrefsStore::SetInt("gold", 250);
    PrefsStore::SetInt("stars", 3);
    EXPECT_TRUE(tx.Commit());
    EXPECT_FALSE(tx.Commit());  // once only
  }
  PrefsStore::Close();
  // The first block was checked on the live connection; the committed one is read back from disk.
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 250);
  EXPECT_EQ(PrefsStore::GetInt("stars"), 3);
  PrefsStore::SetInt("gold", 1);  // autocommit writes work again afterwards
  PrefsStore::Close();
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 1);
}

TEST_F(PrefsStoreTest, NestedTransactionsJoinTheOutermost) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  PrefsStore::SetInt("gold", 100);
  {  // an inner commit is undone with the outer one
    PrefsStore::Transaction outer;
    PrefsStore::SetInt("gold", 200);
    {
      PrefsStore::Transaction inner;
      PrefsStore::SetInt("stars", 5);
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(PrefsStore::InTransaction());
    EXPECT_EQ(PrefsStore::GetInt("stars"), 5);
    // Nothing is on disk yet: a second connection still reads the old values.
    sqlite3* other = nullptr;
    // In WAL mode a reader can work beside an open write transaction and sees the last committed
    // state.
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM prefs WHERE key = 'stars'", -1, &s, nullptr);
    // count(*) gives a row even when nothing matches, so the 0 below means that the key is absent,
    // not that the query failed.
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(other);
  }
  EXPECT_EQ(PrefsStore::GetInt("gold"), 100);
  EXPECT_FALSE(PrefsStore::HasKey("stars"));
  {  // an inner one left without Commit undoes only its own writes
    PrefsStore::Transaction outer;
    PrefsStore::SetInt("gold", 300);
    {
      PrefsStore::Transaction inner;
      PrefsStore::SetInt("stars", 9);
      PrefsStore::SetInt("gold", 999);
    }
    // Back to the outer transaction's 300, not to the 100 from before it.
    EXPECT_EQ(PrefsStore::GetInt("gold"), 300);
    EXPECT_FALSE(PrefsStore::HasKey("stars"));
    {
      PrefsStore::Transaction inner;
      // The outer transaction stays usable after an inner one was undone, so at the end "stars" is
      // 4 and not 9.
      PrefsStore::SetInt("stars", 4);
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(outer.Commit());
  }
  PrefsStore::Close();
  ASSERT_TRUE(PrefsStore::Open(dir));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 300);
  EXPECT_EQ(PrefsStore::GetInt("stars"), 4);
}

TEST_F(PrefsStoreTest, AFailedWriteInsideATransactionUndoesAllOfIt) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  PrefsStore::SetInt("gold", 100);
  PrefsStore::SetString("name", "before");
  // The disk fills up in the middle of the change.
  ASSERT_EQ(sqlite3_exec(PrefsStore::Connection(), "PRAGMA max_page_count=3", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  {
    PrefsStore::Transaction tx;
    PrefsStore::SetInt("gold", 500);
    // About 25 pages against a limit of three.
    PrefsStore::SetString("name", std::string(100000, 'x'));  // does not fit
    // SQLite may end a transaction by itself when the disk is full, and a later write would then
    // be saved on its own. The store has to hold it back until the transaction object is done.
    PrefsStore::SetInt("stars", 3);                            // after the failure: not written alone
    EXPECT_FALSE(tx.Commit());
  }
  EXPECT_GE(log.count(LogLevel::Error), 1);
  EXPECT_EQ(PrefsStore::GetInt("gold"), 100);
  EXPECT_EQ(PrefsStore::GetString("name"), "before");
  EXPECT_FALSE(PrefsStore::HasKey("stars"));
  {  // a failing inner one takes the outer one with it
    PrefsStore::Transaction outer;
    PrefsStore::SetInt("gold", 700);
    {
      PrefsStore::Transaction inner;
      PrefsStore::SetString("name", std::string(100000, 'y'));
      EXPECT_FALSE(inner.Commit());
    }
    // The outer write of 700 would have fitted, but a change with one failed part must not be
    // committed.
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(PrefsStore::GetInt("gold"), 100);
  // The failure ends with its transaction: the page limit is still in force, yet a single write
  // goes through.
  PrefsStore::SetInt("gold", 101);  // a small write still fits and lands
  EXPECT_EQ(PrefsStore::GetInt("gold"), 101);
}

TEST_F(PrefsStoreTest, TransactionsWorkInMemoryAndCloseUndoesAnOpenOne) {
  {
    PrefsStore::Transaction tx;
    PrefsStore::SetInt("gold", 5);
    EXPECT_TRUE(tx.Commit());
  }
  EXPECT_EQ(PrefsStore::GetInt("gold"), 5);
  ASSERT_TRUE(PrefsStore::Open(dir));
  PrefsStore::SetInt("gold", 10);
  {
    PrefsStore::Transaction tx;
    PrefsStore::SetInt("gold", 20);
    // The transaction object outlives the store it was begun on, and Close undoes its 20.
    PrefsStore::Close();  // e.g. the program quits in the middle
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_FALSE(PrefsStore::InTransaction());
    PrefsStore::SetInt("stars", 1);
    // Neither this Commit nor the object's end may touch the new store. The "stars" check below
    // would fail if the leftover object undid the write made just before.
    EXPECT_FALSE(tx.Commit());  // belongs to the closed store
  }
  EXPECT_EQ(PrefsStore::GetInt("gold"), 10);
  EXPECT_EQ(PrefsStore::GetInt("stars"), 1);
}

// A child writes a settlement-sized change in one transaction and is killed just before its nth
// disk write; after every kill the store opens, saves, and holds the change entirely or not at all.
TEST_F(PrefsStoreTest, AKillAtEveryWriteOfATransactionLeavesAllOrNothing) {
  const std::vector<std::pair<std::string, int>> change = {
      {"tutorialCompleted", 1}, {"gold", 350}, {"stars", 3}, {"skillDiff", 1}, {"ads_matches", 2}};
  // Runs the change in a child and returns its raw wait status. Exit code 2 means that Open
  // failed, 3 that Commit failed, 1 that there were too many writes to report, and 10 or more is
  // 10 plus the count.
  auto runChild = [&](long killAt) {
    pid_t child = fork();
    if (child == 0) {
      if (!PrefsStore::Open(dir)) _exit(2);
      PrefsStore::SetInt("gold", 100);
      PrefsStore::SetString("ownedCards", "06100,");
      test::KillAtWrite(0);
      PrefsStore::Close();  // reopened on the counting disk
      if (!PrefsStore::Open(dir)) _exit(2);
      // Armed only after the old values are stored and the store is open again, so the kill falls
      // in the transaction and not in the preparation.
      test::KillAtWrite(killAt);
      {
        PrefsStore::Transaction tx;
        for (auto& [k, v] : change) PrefsStore::SetInt(k, v);
        PrefsStore::SetString("ownedCards", "06100,01110,01120,");
        if (!tx.Commit()) _exit(3);
      }
      // Exits without Close, so writes made by closing are not part of the count.
      _exit(test::WritesSoFar() < 100 ? 10 + static_cast<int>(test::WritesSoFar()) : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  int status = runChild(0);
  ASSERT_TRUE(WIFEXITED(status));
  // A child that made 6 writes exits with 16, which gives 6. A failed Open exits with 2, which
  // gives -8 and is caught by the next check.
  int total = WEXITSTATUS(status) - 10;
  ASSERT_GT(total, 0) << "the transaction made no counted writes";
  int sawOld = 0, sawNew = 0;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n));
    fs::remove_all(dir);
    fs::create_directories(dir);
    status = runChild(n);
    // The exact signal is checked so that a child that crashed by itself does not pass for a
    // planned kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    LogCapture log;
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // One key decides which state to expect; all the others must then agree with it, so a
    // half-applied change fails.
    bool applied = PrefsStore::GetInt("tutorialCompleted", 0) == 1;
    applied ? ++sawNew : ++sawOld;
    for (auto& [k, v] : change) {
      // Only "gold" was stored before the transaction; the other keys were absent and give the
      // default -1.
      int before = k == "gold" ? 100 : -1;
      EXPECT_EQ(PrefsStore::GetInt(k, -1), applied ? v : before) << k;
    }
    EXPECT_EQ(PrefsStore::GetString("ownedCards"), applied ? "06100,01110,01120," : "06100,");
    PrefsStore::SetInt("afterwards", n);
    PrefsStore::Close();
    ASSERT_TRUE(PrefsStore::Open(dir));
    EXPECT_EQ(PrefsStore::GetInt("afterwards"), n);
    // Leaves no open connection for the next round's fork and folder removal.
    PrefsStore::Close();
  }
  // Both outcomes must turn up over the rounds, or the kill points did not lie on both sides of
  // the commit.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);  // the last kill points come after the commit reached the log
}

}  // namespace
