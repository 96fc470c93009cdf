// The backup file: writing it from the store and the files beside it, checking one, and putting a
// checked one in place of the save.
#include "profile/SaveBackup.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using eng::Log;
using eng::PrefsStore;

namespace {

// A save is turned into one JSON text and back: the store's keys plus the files of one folder,
// with a checksum over both. Export writes that text to disk; Import reads one, has Check judge
// it, then replaces the store and after it the folder. Nothing of the current save changes before
// Check has passed. The folder's path is shared state in a function-local static, set through
// SetFilesFolder; while it is empty, exports hold no files and imports leave files alone. Both
// directions build the checksummed text with covered, so a change there makes existing backups
// fail their check.
std::string& filesFolder() {
  static std::string f;
  return f;
}

// FNV-1a, 64 bits: enough to tell a damaged or hand-changed file from the one the game wrote.
std::string checksum(const std::string& text) {
  uint64_t h = 1469598103934665603ULL;
  // Read as unsigned char, so bytes from 0x80 up are not sign-extended before the XOR.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  // Sixteen hex digits and the terminating zero; %016llx pads with zeros, so the text always has
  // the same length.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The part the checksum covers, written the one way nlohmann writes an object (keys in order).
std::string covered(const json& keys, const json& files) { return json{{"files", files}, {"keys", keys}}.dump(); }

// Names of files kept beside the store: plain names, never a path - a letter or digit, then up to
// 99 letters, digits, '_', '.' and '-', with no "..".
bool safeFileName(const std::string& name) {
  // Plain ASCII ranges, so the current locale has no say in what counts as a letter.
  const auto plain = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // Testing the first character apart refuses names such as ".hidden" or "-x", whose characters
  // would all pass the loop below.
  if (name.empty() || name.size() > 100 || !plain(name[0])) return false;
  for (char c : name)
    if (!plain(c) && c != '_' && c != '.' && c != '-') return false;
  return name.find("..") == std::string::npos;
}

// The saved keys whose type the game relies on. Other keys (added by later versions) are taken
// as they come.
enum class Kind { INT, TEXT };
// A key listed here makes Check refuse a backup that holds it with the other kind of value; an
// unlisted key may be a number or a text.
const std::map<std::string, Kind>& knownKeys() {
  static const std::map<std::string, Kind> keys = {
      {"name", Kind::TEXT},          {"gold", Kind::INT},          {"stars", Kind::INT},
      {"skillDiff", Kind::INT},      {"resetTime", Kind::TEXT},    {"ownedCards", Kind::TEXT},
      {"shopClaims", Kind::TEXT},    {"newCards", Kind::TEXT},     {"lastClaim", Kind::TEXT},
      {"Card0", Kind::TEXT},         {"Card1", Kind::TEXT},        {"Card2", Kind::TEXT},
      {"lastTierClaimed", Kind::INT}, {"mapSelected", Kind::INT},  {"seenArenaUnlocked", Kind::INT},
      {"musicEnabled", Kind::INT},   {"soundEnabled", Kind::INT},  {"tutorialStage", Kind::INT},
      {"tutorialCompleted", Kind::INT}, {"REWARD", Kind::INT},     {"MERGE", Kind::INT},
      {"SHOP", Kind::INT},           {"PACK", Kind::INT},          {"ads_matches", Kind::INT},
      {"selectedSort", Kind::INT},   {"chosenLanguage", Kind::INT},
  };
  return keys;
}

// Used for each unsuccessful outcome; the counts keep their defaults.
SaveBackup::Result fail(SaveBackup::Outcome outcome, std::string message) {
  SaveBackup::Result r;
  r.outcome = outcome;
  r.message = std::move(message);
  return r;
}

json filesJson() {
  json files = json::object();
  const std::string& folder = filesFolder();
  std::error_code ec;
  // No folder set, or none on disk yet, is no error: the backup then carries an empty "files"
  // object.
  if (folder.empty() || !fs::is_directory(folder, ec)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    // The same name rule as in Check. Without it, one oddly named file would go into the export
    // and make the whole backup unimportable. Subfolders are left out as well.
    if (!e.is_regular_file(ec) || !safeFileName(name)) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) continue;
    // A recorded match is plain JSON text; a byte that is not UTF-8 would make the backup unwritable.
    json text = std::move(content);
    try {
      (void)text.dump();
    } catch (const json::type_error&) {
      // dump throws on bytes that are not UTF-8, so the text is written once with U+FFFD in their
      // place and parsed back. This has to happen before the checksum is taken, because covered
      // uses the throwing dump.
      text = json::parse(text.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    files[name] = std::move(text);
  }
  return files;
}

// Writes the folder's new content: every file of the backup, and nothing else of the old one.
bool replaceFiles(const json& files, std::string& problem) {
  const std::string& folder = filesFolder();
  // Without a folder there is nowhere to put files, and that counts as success.
  if (folder.empty()) return true;
  std::error_code ec;
  fs::path dir(folder);
  fs::path fresh = dir.string() + ".importing";
  // Clears what an interrupted import may have left, so that no stray file ends up in the new
  // folder.
  fs::remove_all(fresh, ec);
  fs::create_directories(fresh, ec);
  if (ec) {
    problem = "the folder " + fresh.string() + " could not be made: " + ec.message();
    return false;
  }
  for (auto it = files.begin(); it != files.end(); ++it) {
    // Relies on Check having passed the names: joining an absolute path to fresh would drop fresh
    // altogether and write elsewhere.
    std::ofstream out(fresh / it.key(), std::ios::binary | std::ios::trunc);
    out << it.value().get<std::string>();
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    out.close();
    if (!out) {
      problem = "the file " + (fresh / it.key()).string() + " could not be written";
      fs::remove_all(fresh, ec);
      return false;
    }
  }
  // The new folder is complete by now. The old one is moved aside first, because a directory
  // cannot be renamed onto one that still has content.
  fs::path old = dir.string() + ".replaced";
  fs::remove_all(old, ec);
  if (fs::exists(dir, ec)) fs::rename(dir, old, ec);
  fs::rename(fresh, dir, ec);
  if (ec) {
    problem = "the folder " + dir.string() + " could not be replaced: " + ec.message();
    return false;
  }
  // The old files are deleted only once the new folder stands in their place.
  fs::remove_all(old, ec);
  return true;
}

}  // namespace

void SaveBackup::SetFilesFolder(const std::string& folder) { filesFolder() = folder; }
const std::string& SaveBackup::FilesFolder() { return filesFolder(); }

std::string SaveBackup::ToText() {
  json keys = PrefsStore::Dump();
  json files = filesJson();
  // ordered_json keeps the order of insertion, which puts format and version at the top of the
  // file. Check looks parts up by name and does not depend on it.
  nlohmann::ordered_json out;
  out["format"] = FORMAT;
  out["version"] = VERSION;
  out["exported"] = PlayerData::FormatTime(std::time(nullptr));
  out["checksum"] = checksum(covered(keys, files));
  out["keys"] = keys;
  out["files"] = files;
  // The tabs do not disturb the checksum, which Check computes from the parsed values and not from
  // this layout.
  return out.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

SaveBackup::Result SaveBackup::Export(const std::string& path) {
  std::string text = ToText();
  fs::path target(path);
  // Written beside the target and then renamed over it, so a failed write leaves an earlier backup
  // at that path as it was.
  fs::path temp = target.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      return fail(Outcome::UNREADABLE, path + " could not be written");
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail(Outcome::UNREADABLE, path + " could not be written: " + ec.message());
  }
  Result r;
  // The counts come from the text that was written, not from a second look at the store or folder.
  json written = json::parse(text);
  r.keys = static_cast<int>(written["keys"].size());
  r.files = static_cast<int>(written["files"].size());
  r.message = "the save was written to " + path + " (" + std::to_string(r.keys) + " saved values, " +
              std::to_string(r.files) + " recorded matches)";
  Log::Info("backup: " + r.message);
  return r;
}

SaveBackup::Result SaveBackup::Check(const std::string& text) {
  // With exceptions off, text that is not JSON comes back as a discarded value and can be answered
  // with an outcome.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("format"))
    return fail(Outcome::NOT_A_BACKUP, "it is not a Ninefold Clash save");
  if (j["format"] != FORMAT) return fail(Outcome::NOT_A_BACKUP, "it is not a Ninefold Clash save");
  // A save nests two levels (its parts, then their values); the checksum below copies and writes
  // the parts, which recurses once per level.
  if (eng::JsonReader::Nesting(j, MAX_NESTING) > MAX_NESTING)
    return fail(Outcome::DAMAGED, "the save is damaged (it nests deeper than a save does)");
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<long long>() < 1)
    return fail(Outcome::DAMAGED, "the save is damaged (it names no version)");
  // Asked before the parts are looked at, so a newer save with another layout is reported as newer
  // and not as damaged.
  if (j["version"].get<long long>() > VERSION)
    return fail(Outcome::NEWER_VERSION, "the save comes from a newer version of the game (save version " +
                                            std::to_string(j["version"].get<long long>()) + ", this game reads up to " +
                                            std::to_string(VERSION) + ")");
  // j is not const, so j["keys"] on a missing key would insert a null; contains is asked first.
  const json* keys = j.contains("keys") ? &j["keys"] : nullptr;
  const json* files = j.contains("files") ? &j["files"] : nullptr;
  if (!keys || !keys->is_object() || !files || !files->is_object() || !j.contains("checksum") ||
      !j["checksum"].is_string())
    return fail(Outcome::DAMAGED, "the save is damaged (a part of it is missing)");
  // Recomputed from the parsed parts: new whitespace or reordered keys still match, a changed
  // value does not.
  if (j["checksum"].get<std::string>() != checksum(covered(*keys, *files)))
    return fail(Outcome::DAMAGED, "the save is damaged (its content does not match its checksum)");
  for (auto it = keys->begin(); it != keys->end(); ++it) {
    const json& v = it.value();
    // Import reads numbers as int, so 3000000000 is refused here instead of being cut down there.
    bool isInt = v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
    if (!isInt && !v.is_string()) return fail(Outcome::DAMAGED, "the save is damaged (the value of " + it.key() + ")");
    auto known = knownKeys().find(it.key());
    // Refuses a mismatch in either direction: "gold" stored as "5" gives true != false, and "name"
    // stored as 5 gives false != true.
    if (known != knownKeys().end() && (known->second == Kind::INT) != isInt)
      return fail(Outcome::DAMAGED, "the save is damaged (" + it.key() + " has the wrong kind of value)");
  }
  for (auto it = files->begin(); it != files->end(); ++it)
    if (!safeFileName(it.key()) || !it.value().is_string())
      return fail(Outcome::DAMAGED, "the save is damaged (a recorded match named " + it.key() + ")");
  // Only the counts are filled in; Import adds the message once the save is in place.
  Result r;
  r.keys = static_cast<int>(keys->size());
  r.files = static_cast<int>(files->size());
  return r;
}

SaveBackup::Result SaveBackup::Import(const std::string& path) {
  std::error_code ec;
  // The size is asked before reading, so an oversized file is never loaded into memory.
  auto size = fs::file_size(path, ec);
  if (ec) return fail(Outcome::UNREADABLE, path + " could not be read: " + ec.message());
  if (size > static_cast<unsigned long long>(MAX_FILE_BYTES))
    return fail(Outcome::TOO_LARGE, path + " is too large to be a save");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return fail(Outcome::UNREADABLE, path + " could not be read");

  Result checked = Check(text);
  if (!checked.ok()) {
    Log::Warning("backup: " + path + " was not imported: " + checked.message);
    return checked;
  }
  // Check hands back only a Result, so the text is parsed again; it has parsed once already, so no
  // error handling is needed.
  json j = json::parse(text);
  const json& keys = j["keys"];
  {
    // Deleting and rewriting all keys belong to one transaction, so the old keys are given up only
    // together with the new ones being stored.
    PrefsStore::Transaction tx;
    PrefsStore::DeleteAll();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      // Check let through only strings and ints, so whatever is not a string here is an int.
      if (it.value().is_string())
        PrefsStore::SetString(it.key(), it.value().get<std::string>());
      else
        PrefsStore::SetInt(it.key(), it.value().get<int>());
    }
    // Returning here also skips replaceFiles, so the files stay with the store they belong to.
    if (!tx.Commit()) return fail(Outcome::STORE_FAILED, "the save could not be replaced; the current one is kept");
  }
  std::string problem;
  // The store is already committed, so a failure with the files is logged and does not change the
  // outcome.
  if (!replaceFiles(j["files"], problem)) Log::Warning("backup: the recorded matches were not restored: " + problem);
  checked.message = "the save from " + path + " replaced the current one (" + std::to_string(checked.keys) +
                    " saved values, " + std::to_string(checked.files) + " recorded matches)";
  Log::Info("backup: " + checked.message);
  return checked;
}

const char* SaveBackup::MessageKey(Outcome outcome) {
  // Too large and not a backup share one message key. The return after the switch covers values
  // outside the enumerators.
  switch (outcome) {
    case Outcome::DONE: return "backup_import_done";
    case Outcome::UNREADABLE: return "backup_unreadable";
    case Outcome::TOO_LARGE:
    case Outcome::NOT_A_BACKUP: return "backup_not_a_save";
    case Outcome::NEWER_VERSION: return "backup_newer_version";
    case Outcome::DAMAGED: return "backup_damaged";
    case Outcome::STORE_FAILED: return "backup_store_failed";
  }
  return "backup_damaged";
}
