// A backup of the whole saved game in one file: every saved key with its type, and the recorded
// matches kept beside the store. The file names its format and version and carries a checksum;
// an import checks all of it before anything is replaced, then replaces the save in one transaction.
#pragma once
#include <string>

class SaveBackup {
 public:
  static constexpr const char* FORMAT = "ninefold-clash-save";
  static constexpr int VERSION = 1;
  // Larger files are not read (a save is a few hundred kilobytes with its recorded matches).
  static constexpr long long MAX_FILE_BYTES = 32LL * 1024 * 1024;
  // Files nesting objects and lists deeper than this are refused unread.
  static constexpr int MAX_NESTING = 16;

  enum class Outcome {
    DONE,
    UNREADABLE,     // the file could not be opened or read (or written, for an export)
    TOO_LARGE,
    NOT_A_BACKUP,   // not JSON, or JSON of something else
    NEWER_VERSION,  // written by a later version of the game
    DAMAGED,        // the right kind of file, but its content does not check out
    STORE_FAILED,   // the save could not be replaced (the old one is kept)
  };
  struct Result {
    Outcome outcome = Outcome::DONE;
    // What happened in plain words, for the log and the command line.
    std::string message;
    int keys = 0;
    int files = 0;
    bool ok() const { return outcome == Outcome::DONE; }
  };

  // The folder (beside the store) whose files go into a backup with the keys; empty for none.
  static void SetFilesFolder(const std::string& folder);
  static const std::string& FilesFolder();

  // Writes the backup to `path` (through a temporary file, so a cut-off export never leaves a
  // half-written file under that name).
  static Result Export(const std::string& path);
  // Reads and checks `path`; only when every check passes does its content replace the save.
  static Result Import(const std::string& path);
  // The backup's text for the save as it stands, and the check of a backup's text on its own.
  static std::string ToText();
  static Result Check(const std::string& text);
  // The localization key of the message a player is shown for an outcome.
  static const char* MessageKey(Outcome outcome);
};
