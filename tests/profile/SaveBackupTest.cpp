// The save backup: a round trip gives back every saved value and recorded match; a bad, damaged,
// newer or foreign file is refused with a reason and leaves the save and its files as they were;
// the program's --export and --import do the same from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/PrefsStore.h"
#include "profile/SaveBackup.h"
#include "support/GameProgram.h"
#include "support/TestFiles.h"
#include "support/TestOutput.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using eng::PrefsStore;

namespace {

// Fills the preferences and a folder of recorded matches, exports both into one JSON file, and
// checks what an import of that file, or of a spoiled copy, does to them. A good import replaces
// the current state, while a refused one must leave the dump of the preferences as it was before
// the call. The bad files are made from a fresh export by small functions in a table, one test per
// row. The last test does the same through the program's command line and judges it by exit code
// and output. The preferences and the files folder are reached through static calls, so the
// fixture sets both before each test.
void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class SaveBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the cases side by side: each gets a folder of its own.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash before the row's name, which would otherwise
    // split the folder name into nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    dir = test::freshFolder("save-backup-" + name);
    files = dir / "replays";
    fs::create_directories(files);
    // Export and Import take only the backup's path, so the folder of recorded matches must be set
    // before either is called.
    SaveBackup::SetFilesFolder(files.string());
    PrefsStore::SetInt("gold", 1234);
    PrefsStore::SetInt("stars", 56);
    PrefsStore::SetString("name", "Zoë \"Ninefold\" Ålund");
    PrefsStore::SetString("ownedCards", "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,");
    // The store keeps the raw number. Bringing it into range is the profile's work on load, so a
    // backup must return -3 unchanged.
    PrefsStore::SetInt("skillDiff", -3);
    writeFile(files / "match-1.jsonl", "{\"event\":\"match_start\"}\n{\"event\":\"match_end\"}\n");
  }
  void TearDown() override { SaveBackup::SetFilesFolder(""); }

  fs::path dir, files;
};

TEST_F(SaveBackupTest, ARoundTripGivesBackEveryValueAndRecordedMatchAndDropsWhatCameAfter) {
  json before = PrefsStore::Dump();
  fs::path backup = dir / "save.json";
  SaveBackup::Result exported = SaveBackup::Export(backup.string());
  ASSERT_TRUE(exported.ok()) << exported.message;
  // The five keys are the ones stored in SetUp, and the one file is match-1.jsonl.
  EXPECT_EQ(exported.keys, 5);
  EXPECT_EQ(exported.files, 1);
  // No file with the .part ending may remain beside a finished backup.
  EXPECT_FALSE(fs::exists(backup.string() + ".part"));

  // Play on: more gold, a new key, another recorded match.
  PrefsStore::SetInt("gold", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  // This match is not in the backup, so the import must delete it: restoring replaces the folder's
  // contents and does not merge them.
  writeFile(files / "match-2.jsonl", "{}\n");

  SaveBackup::Result imported = SaveBackup::Import(backup.string());
  ASSERT_TRUE(imported.ok()) << imported.message;
  // Comparing whole dumps also proves that tutorialCompleted, added after the export, is gone.
  EXPECT_EQ(PrefsStore::Dump(), before);
  EXPECT_EQ(PrefsStore::GetString("name"), "Zoë \"Ninefold\" Ålund");
  EXPECT_EQ(test::readFile(files / "match-1.jsonl"), "{\"event\":\"match_start\"}\n{\"event\":\"match_end\"}\n");
  EXPECT_FALSE(fs::exists(files / "match-2.jsonl"));
}

// One way to spoil a backup and the outcome it must lead to. The table is built before any test
// runs, when no export exists yet, so a row holds a function that the test calls later. Lambdas
// without captures convert to this plain function pointer.
struct BadFile {
  const char* name;
  // Turns a good backup's text into the bad one.
  std::string (*make)(const std::string& good);
  SaveBackup::Outcome outcome;
};

json parsed(const std::string& t) { return json::parse(t); }

// The outcome depends on how far a file can be recognized. Text that does not parse or lacks the
// right format is no backup, a higher version is reported as newer, and a file with the right
// format whose contents or checksum do not hold is damaged.
const BadFile BAD_FILES[] = {
    {"Empty", [](const std::string&) { return std::string(); }, SaveBackup::Outcome::NOT_A_BACKUP},
    {"CutOffHalfway", [](const std::string& g) { return g.substr(0, g.size() / 2); },
     SaveBackup::Outcome::NOT_A_BACKUP},
    {"SomeOtherJson", [](const std::string&) { return std::string("{\"cards\":[]}"); },
     SaveBackup::Outcome::NOT_A_BACKUP},
    {"AnotherGamesSave",
     [](const std::string& g) {
       json j = parsed(g);
       j["format"] = "some-other-game";
       return j.dump();
     },
     SaveBackup::Outcome::NOT_A_BACKUP},
    {"FromANewerVersion",
     [](const std::string& g) {
       json j = parsed(g);
       j["version"] = SaveBackup::VERSION + 1;
       return j.dump();
     },
     SaveBackup::Outcome::NEWER_VERSION},
    {"GoldChangedByHand",
     [](const std::string& g) {
       json j = parsed(g);
       // The checksum stays as exported, so it no longer fits the changed gold.
       j["keys"]["gold"] = 999999;
       return j.dump();
     },
     SaveBackup::Outcome::DAMAGED},
    {"RecordedMatchChanged",
     [](const std::string& g) {
       json j = parsed(g);
       j["files"]["match-1.jsonl"] = "{}";
       return j.dump();
     },
     SaveBackup::Outcome::DAMAGED},
    {"NestedAMillionLevelsDeep",
     [](const std::string&) {
       // Checking a file writes its parts again, one call per level: too deep a file must be
       // refused before that.
       return R"({"format":"ninefold-clash-save","version":1,"checksum":"0","files":{},"keys":{"gold":)" +
              std::string(1000000, '[') + std::string(1000000, ']') + "}}";
     },
     SaveBackup::Outcome::DAMAGED},
    {"NoChecksum",
     [](const std::string& g) {
       // The format still marks this as a backup, so a missing checksum counts as damage and is
       // not simply passed over.
       json j = parsed(g);
       j.erase("checksum");
       return j.dump();
     },
     SaveBackup::Outcome::DAMAGED},
};

// Joins the prepared save of the fixture with a row of the table, so each bad file meets a filled
// store and a recorded match.
class SaveBackupRefusal : public SaveBackupTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SaveBackupRefusal, IsRefusedWithAReasonAndLeavesTheSaveUntouched) {
  fs::path good = dir / "good.json";
  ASSERT_TRUE(SaveBackup::Export(good.string()).ok());
  fs::path bad = dir / "bad.json";
  writeFile(bad, GetParam().make(test::readFile(good)));
  // Gold differs from the 1234 in the exported file, so even a partly applied import would show in
  // the dump.
  PrefsStore::SetInt("gold", 77);
  json before = PrefsStore::Dump();

  SaveBackup::Result r = SaveBackup::Import(bad.string());
  EXPECT_EQ(r.outcome, GetParam().outcome) << r.message;
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(PrefsStore::Dump(), before);
  EXPECT_TRUE(fs::exists(files / "match-1.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Files, SaveBackupRefusal, ::testing::ValuesIn(BAD_FILES),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SaveBackupTest, AFileWhoseKnownValueHasTheWrongKindIsRefused) {
  // A well-sealed file (its checksum fits) whose gold is a text, as a foreign tool might write it.
  PrefsStore::SetString("gold", "lots");
  fs::path f = dir / "wrong-kind.json";
  ASSERT_TRUE(SaveBackup::Export(f.string()).ok());
  PrefsStore::SetInt("gold", 5);
  json before = PrefsStore::Dump();
  SaveBackup::Result r = SaveBackup::Import(f.string());
  EXPECT_EQ(r.outcome, SaveBackup::Outcome::DAMAGED) << r.message;
  EXPECT_NE(r.message.find("gold"), std::string::npos) << r.message;
  EXPECT_EQ(PrefsStore::Dump(), before);
}

TEST_F(SaveBackupTest, TheProgramExportsAndImportsFromTheCommandLineAndRefusesADamagedFile) {
  fs::path data = dir / "data";
  fs::path backup = dir / "cli.json";
  // The first short run creates the data folder and its save, which the export below then reads.
  test::GameRun first = test::RunGame({"--headless", "--data-dir", data.string(), "--frames", "2"});
  ASSERT_EQ(first.exitCode(), 0) << first.output;

  test::GameRun exported = test::RunGame({"--data-dir", data.string(), "--export", backup.string()});
  ASSERT_EQ(exported.exitCode(), 0) << exported.output;
  EXPECT_NE(exported.output.find("written to"), std::string::npos) << exported.output;
  json file = json::parse(test::readFile(backup));
  EXPECT_EQ(file["format"], SaveBackup::FORMAT);

  // A damaged copy is refused, with the reason, and the save stays as it was.
  std::string text = test::readFile(backup);
  fs::path damaged = dir / "damaged.json";
  // Losing the last 40 characters removes the closing braces, so the text no longer parses as
  // JSON.
  writeFile(damaged, text.substr(0, text.size() - 40));
  test::GameRun refused = test::RunGame({"--data-dir", data.string(), "--import", damaged.string()});
  EXPECT_EQ(refused.exitCode(), 1) << refused.output;
  EXPECT_NE(refused.output.find("not imported"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("unchanged"), std::string::npos) << refused.output;

  // The good backup goes into the same data folder that just refused the damaged one.
  test::GameRun imported = test::RunGame({"--data-dir", data.string(), "--import", backup.string()});
  EXPECT_EQ(imported.exitCode(), 0) << imported.output;
  EXPECT_NE(imported.output.find("replaced the current one"), std::string::npos) << imported.output;

  // A path that does not exist ends with exit code 1, the same as a refused file.
  test::GameRun missing = test::RunGame({"--data-dir", data.string(), "--import", (dir / "nope.json").string()});
  EXPECT_EQ(missing.exitCode(), 1) << missing.output;
}

}  // namespace
