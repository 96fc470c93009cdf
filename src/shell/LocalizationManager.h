// The game's texts in the player's language: reads the comma-separated tables of the
// "Localization" folder once, keeps the current language and its font, answers key lookups and
// announces language changes. Process-wide; a fixture can Reset it as a new process would start.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Event.h"

class LocalizationManager {
 public:
  static constexpr const char* FOLDER = "Localization";
  static constexpr const char* NORMAL_FONT = "Fonts/Kartooni EXTENDED SDF";
  static constexpr const char* RUSSIAN_FONT = "Fonts/Roboto";
  static constexpr const char* CHOSEN_LANGUAGE_KEY = "chosenLanguage";
  // The saved "chosenLanguage" is an index into this list.
  static constexpr std::array<const char*, 7> LANGUAGES = {"English", "German",     "Spanish", "French",
                                                           "Italian", "Portuguese", "Russian"};

  // Raised on every language change; it always holds at least an empty handler.
  static inline eng::Event<> LocalizationChanged = [] {
    eng::Event<> e;
    e.AddListener([] {});
    return e;
  }();
  // Language name -> (key -> text); empty until the first read.
  static inline std::map<std::string, std::map<std::string, std::string>> Dictionary;
  // Font resources, empty until loaded: one for every language but Russian, one for Russian.
  static inline std::string normalFont;
  static inline std::string russianFont;

  static const std::string& Language() { return _language; }
  // Stores the name and raises LocalizationChanged; neither reads the tables nor checks the name.
  static void SetLanguage(const std::string& language);
  // The font for the current language (loading the fonts first).
  static const std::string& CurrentFont();

  // Reads every table of the folder, unless a language is already known, then picks the start-up
  // language. Each table is read on its own: a bad one is reported in the log and skipped, and the
  // others are read. A lookup reads the tables at most once; a lookup made while they are being
  // read (a label following the start-up language) does not start another read.
  static void Read(const std::string& path = FOLDER);
  // Adds one table's text to the Dictionary, all of it or, when a row is bad (a repeated key, a
  // short row), none of it: throws naming `source`, the row and the key.
  static void ReadTable(const std::string& text, const std::string& source);
  // The saved choice, or else the device language.
  static void AutoLanguage();
  // Loads the two fonts where not loaded yet.
  static void LoadFonts();

  // The key's text in the current language, reading the tables first if needed. Throws a
  // std::runtime_error "Language not found: <language>" or "Translation not found: <key>".
  static std::string Localize(const std::string& localizationKey);
  // The same text as a composite format: "{0}", "{1}" ... are filled with `args`.
  static std::string Localize(const std::string& localizationKey, const std::vector<std::string>& args);
  static std::string Format(const std::string& format, const std::vector<std::string>& args);
  // For texts a screen fills in code: the text, or, when the tables lack it, the key itself (so
  // that the screen still says something and the gap is easy to find) with the error logged.
  static std::string Say(const std::string& localizationKey, const std::vector<std::string>& args = {});
  // The text in capitals, for the letters of the seven languages (Latin, Latin-1, Latin
  // Extended-A, Cyrillic); other characters, and markup tags, stay as they are.
  static std::string ToUpper(const std::string& text);
  // Every "[Newline]" becomes a line feed.
  static std::string ReplaceMarkers(std::string text);
  // The key of a text about `count` things in the current language's plural form: `base` followed
  // by "_one", "_few" or "_many" (only Russian tells "few" from "many"; the tables hold all three).
  static std::string PluralKey(const std::string& base, long count);

  // The state of a fresh process: no tables, English, no fonts. Listeners stay with their labels.
  static void Reset();

 private:
  static inline std::string _language = "English";
  static inline bool readAttempted_ = false;
  static inline bool reading_ = false;
};
