// Reading the localization tables, the start-up language, lookups and composite formatting.
#include "shell/LocalizationManager.h"

#include <optional>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/Utf8.h"

using eng::Log;
using eng::PrefsStore;

namespace {

constexpr const char* WHITE_SPACE = " \t\r\n\f\v";
constexpr const char* COMMA_MARK = "[comma]";
constexpr const char* NEWLINE_MARK = "[newline]";

// Resuming after the inserted text keeps a replacement that contains `from` from being replaced
// again without end. `from` must not be empty, since an empty string is found at every position;
// the callers here pass fixed markers.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}

// Text of nothing but white space, or none at all, gives an empty string; ReadTable relies on this
// to drop blank lines.
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(WHITE_SPACE);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(WHITE_SPACE) - b + 1);
}

// Empty pieces are kept, so "a,,b" gives three cells and the columns stay lined up with the
// header. Even an empty string gives one empty piece, which is why cells[0] can be read without a
// check.
std::vector<std::string> split(const std::string& s, char separator) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Every quoted run loses its quotes and has its commas and line feeds masked, so that the rows
// and cells can be split plainly. A quote with no partner is left as it is.
std::string maskQuotedRuns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // With no opening quote, or with one that has no partner, `close` is npos and the remaining
    // text is copied unchanged, which ends the loop.
    const size_t open = text.find('"', i);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
    if (close == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, open - i);
    for (size_t k = open + 1; k < close; ++k) {
      const char c = text[k];
      if (c == ',')
        out += COMMA_MARK;
      else if (c == '\n')
        out += NEWLINE_MARK;
      else if (c == '\r' && k + 1 < close && text[k + 1] == '\n')
        continue;  // a Windows line end inside a cell is one line feed
      else
        out += c;
    }
    i = close + 1;
  }
  return out;
}

// Undoes the masking of maskQuotedRuns. It must run after the row has been split into cells, or
// the restored commas and line feeds would cut the text apart.
std::string unmask(std::string cell) {
  replaceAll(cell, COMMA_MARK, ",");
  replaceAll(cell, NEWLINE_MARK, "\n");
  return cell;
}

// The device name has to match one of the listed names exactly; everything else, an empty name
// included, gives English.
std::string deviceLanguageChoice(const std::string& device) {
  for (const char* name : {"Spanish", "Italian", "Portuguese", "Russian", "French", "German"})
    if (device == name) return name;
  return "English";
}

// Reads decimal digits from `pos` and leaves `pos` on the first character after them; false when
// there is no digit. Checking the limit after each digit stops a long run of digits long before
// `value` could overflow: 1000000 is accepted, 1000001 is not.
bool parseIndex(const std::string& s, size_t& pos, size_t& value) {
  const size_t start = pos;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + static_cast<size_t>(s[pos] - '0');
    if (value > 1000000) return false;
    ++pos;
  }
  return pos > start;
}


}  // namespace

// The name is stored before the event is raised because the listeners look up their texts and font
// through _language while they run. The choice is not saved here.
void LocalizationManager::SetLanguage(const std::string& language) {
  _language = language;
  LocalizationChanged.Invoke();
}

// Each call tries again for a font that is still empty, while `reported` limits the error to one
// log line, as CurrentFont comes through here on every call.
void LocalizationManager::LoadFonts() {
  static bool reported = false;
  bool missing = false;
  if (normalFont.empty()) {
    if (eng::Font::Exists(NORMAL_FONT))
      normalFont = NORMAL_FONT;
    else
      missing = true;
  }
  if (russianFont.empty()) {
    if (eng::Font::Exists(RUSSIAN_FONT))
      russianFont = RUSSIAN_FONT;
    else
      missing = true;
  }
  if (missing && !reported) {
    reported = true;
    Log::Error(std::string("Localization: font resource missing: ") + (normalFont.empty() ? NORMAL_FONT : "") +
               (normalFont.empty() && russianFont.empty() ? ", " : "") + (russianFont.empty() ? RUSSIAN_FONT : ""));
  }
}

// The result refers to the shared string and is empty while the font resource is missing, so a
// caller has to be ready for an empty name.
const std::string& LocalizationManager::CurrentFont() {
  LoadFonts();
  return _language == "Russian" ? russianFont : normalFont;
}

void LocalizationManager::Read(const std::string& path) {
  if (!Dictionary.empty() || reading_) return;
  // Set before anything is loaded, so that a folder without usable tables is not searched again by
  // every later lookup.
  readAttempted_ = true;
  reading_ = true;
  // The destructor clears the flag on every way out, also when an exception leaves Read; otherwise
  // later calls would return at the guard above.
  struct Done {
    ~Done() { reading_ = false; }
  } done;
  LoadFonts();
  const std::vector<std::string> tables = eng::Resources::ListFolder(path, {".csv", ".txt"});
  if (tables.empty()) Log::Error("Localization: no tables in " + path + "; texts show their keys");
  for (const std::string& table : tables) {
    std::optional<std::string> text = eng::Resources::LoadText(table);
    if (!text) {
      Log::Error("Localization: could not read " + table);
      continue;
    }
    try {
      ReadTable(*text, table);
    } catch (const std::exception& e) {
      Log::Error(std::string(e.what()) + "; the table is skipped");
    }
  }
  // Runs after the tables are in, since it raises LocalizationChanged and the labels then look up
  // their texts. reading_ is still set at this point, so a listener that calls Read returns at
  // once.
  AutoLanguage();
}

void LocalizationManager::ReadTable(const std::string& original, const std::string& source) {
  // Markers become line feeds before the masking, so that one inside quotes is masked with the
  // rest of its cell and does not split the row.
  std::string text = ReplaceMarkers(original);
  text = maskQuotedRuns(text);

  // Lines holding only white space (the blank lines of a file with Windows line ends) are empty.
  std::vector<std::string> lines;
  for (std::string& line : split(text, '\n'))
    if (!trim(line).empty()) lines.push_back(std::move(line));
  if (lines.empty()) return;

  std::vector<std::string> header = split(lines[0], ',');
  for (std::string& cell : header) cell = trim(cell);

  // Read into a table of its own first, so that a bad row leaves the Dictionary as it was.
  std::map<std::string, std::map<std::string, std::string>> read;
  // Enters every language of the header even if no row follows, so a lookup in it reports a
  // missing translation and not a missing language.
  for (size_t j = 1; j < header.size(); ++j) read.try_emplace(header[j]);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = split(lines[i], ',');
    // Trimming comes before unmasking, so line feeds at the edge of a quoted cell survive while
    // the blanks around the cell go.
    for (std::string& cell : cells) cell = unmask(trim(cell));
    const std::string& key = cells[0];
    // Rows are counted over the non-blank lines with the header as row 0, and a quoted cell
    // spanning several lines counts as one, so the number can be lower than the line number in the
    // file.
    const std::string where = source + " row " + std::to_string(i) + " (key \"" + key + "\")";
    // With the header "key,English,German", the row "ui_ok,OK" has 2 cells against 3 and is
    // refused as having 1 text for 2 languages.
    if (cells.size() < header.size())
      throw std::runtime_error("Localization: " + where + " has " + std::to_string(cells.size() - 1) +
                               " texts, the header names " + std::to_string(header.size() - 1) + " languages");
    if (cells.size() > header.size())
      Log::Warning("Localization: " + where + " has more cells than the header; the extra ones are ignored");
    for (size_t j = 1; j < header.size(); ++j) {
      // Looks for the key in the tables read earlier, then try_emplace finds a repeat within this
      // one. Both are needed: merge below would silently keep the earlier text.
      auto known = Dictionary.find(header[j]);
      bool earlier = known != Dictionary.end() && known->second.count(key);
      if (earlier || !read[header[j]].try_emplace(key, cells[j]).second)
        throw std::runtime_error("Localization: " + where + " repeats a key already read for " + header[j]);
    }
  }
  for (auto& [language, texts] : read) Dictionary[language].merge(texts);
}

void LocalizationManager::AutoLanguage() {
  const std::string device = eng::Application::systemLanguage();
  Log::Info("----------AUTO LANGUAGE---------- " + device + " " +
            std::to_string(PrefsStore::GetInt(CHOSEN_LANGUAGE_KEY, 0)) + " " + _language);
  // -1 stands for "nothing saved", which a default of 0 could not, as 0 is the index of English. A
  // saved 6 selects Russian; 7 is out of range and falls through to the device language.
  const int chosen = PrefsStore::GetInt(CHOSEN_LANGUAGE_KEY, -1);
  if (chosen != -1) {
    if (chosen >= 0 && chosen < static_cast<int>(LANGUAGES.size())) {
      Log::Info("CHOSDEN LANGUAGE IS SAVED");
      SetLanguage(LANGUAGES[chosen]);
      return;
    }
    Log::Warning("Saved chosenLanguage " + std::to_string(chosen) +
                 " is not a language index (0 to 6); choosing from the device language");
  } else {
    Log::Info("Chosen language not saved");
  }
  // This choice is not saved, so the device language decides again at the next start until the
  // player picks one.
  SetLanguage(deviceLanguageChoice(device));
}

std::string LocalizationManager::Localize(const std::string& localizationKey) {
  if (Dictionary.empty() && !readAttempted_) Read(FOLDER);
  // _language is used only after the read above, because that read may have switched it.
  auto table = Dictionary.find(_language);
  if (table == Dictionary.end()) throw std::runtime_error("Language not found: " + _language);
  auto text = table->second.find(localizationKey);
  if (text == table->second.end()) throw std::runtime_error("Translation not found: " + localizationKey);
  return text->second;
}

std::string LocalizationManager::Localize(const std::string& localizationKey, const std::vector<std::string>& args) {
  return Format(Localize(localizationKey), args);
}

// The text goes through Format even without arguments, so literal braces in it must be doubled. A
// format error is handled like a missing text: logged, and the key is returned.
std::string LocalizationManager::Say(const std::string& localizationKey, const std::vector<std::string>& args) {
  try {
    return Format(Localize(localizationKey), args);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("text ") + localizationKey + ": " + e.what());
    return localizationKey;
  }
}

std::string LocalizationManager::PluralKey(const std::string& base, long count) {
  const long n = count < 0 ? -count : count;
  const std::string& language = _language;
  const char* form = "many";
  if (language == "Russian") {
    // The last digit decides, except for 11 to 14: 1 and 21 take "one", 11 takes "many", 3 and 22
    // take "few", 12 and 25 take "many".
    if (n % 10 == 1 && n % 100 != 11)
      form = "one";
    else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
      form = "few";
  } else if (n == 1 || (language == "French" && n == 0)) {
    // French counts 0 as singular; the other languages outside the Russian branch use "many" for
    // it.
    form = "one";
  }
  return base + "_" + form;
}

// Format items are {index}, {index,alignment} or {index:format}; "{{" and "}}" are literal braces.
// The arguments are texts, so a format part has nothing to change.
std::string LocalizationManager::Format(const std::string& format, const std::vector<std::string>& args) {
  auto bad = [&format](const std::string& why) {
    return std::runtime_error("Format error in \"" + format + "\": " + why);
  };
  std::string out;
  size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    if (c == '}') {
      if (pos + 1 < format.size() && format[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      throw bad("a lone }");
    }
    if (c != '{') {
      out += c;
      ++pos;
      continue;
    }
    if (pos + 1 < format.size() && format[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }
    ++pos;
    size_t index = 0;
    if (!parseIndex(format, pos, index)) throw bad("a format item without an index");
    long alignment = 0;
    if (pos < format.size() && format[pos] == ',') {
      ++pos;
      // A minus sign puts the text at the left of its field with the blanks after it; without one
      // the blanks come first.
      const bool left = pos < format.size() && format[pos] == '-';
      if (left) ++pos;
      size_t width = 0;
      if (!parseIndex(format, pos, width)) throw bad("an alignment without a width");
      alignment = left ? -static_cast<long>(width) : static_cast<long>(width);
    }
    if (pos < format.size() && format[pos] == ':') {
      while (pos < format.size() && format[pos] != '}') ++pos;
    }
    if (pos >= format.size() || format[pos] != '}') throw bad("an unclosed format item");
    ++pos;
    if (index >= args.size())
      throw bad("{" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) + " given)");
    const std::string& arg = args[index];
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    // Measured by Utf8::Length and not by size(), since a Cyrillic letter takes two bytes and
    // would otherwise get too little padding.
    const size_t length = eng::Utf8::Length(arg);
    const std::string padding = width > length ? std::string(width - length, ' ') : "";
    // With the argument "ab", "{0,5}" gives three blanks and then "ab", "{0,-5}" gives "ab" and
    // then three blanks. A text longer than the width is never cut.
    out += alignment > 0 ? padding + arg : arg + padding;
  }
  return out;
}

std::string LocalizationManager::ReplaceMarkers(std::string text) {
  replaceAll(text, "[Newline]", "\n");
  return text;
}

// Raises no event, so labels keep what they show until the next language change. Clearing
// readAttempted_ together with the Dictionary lets the next lookup read the tables again.
void LocalizationManager::Reset() {
  Dictionary.clear();
  readAttempted_ = false;
  reading_ = false;
  _language = "English";
  normalFont.clear();
  russianFont.clear();
}

namespace {

char32_t upperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A comes in pairs: capital first, except in the two runs where it comes second.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
  // In these runs the capital is the odd code, so 0x17A becomes 0x179; in the pairs above it is
  // the even one, so 0x101 becomes 0x100.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  // The Cyrillic letters outside the basic alphabet lie 0x50 from their capitals: 0x451 becomes
  // 0x401.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace

std::string LocalizationManager::ToUpper(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (size_t i = 0; i < text.size();) {
    const eng::Utf8::Character c = eng::Utf8::Read(text, i);
    if (!c.valid) {
      out += text[i++];  // a broken byte stays as it was
      continue;
    }
    // The flag is set before the character is written and cleared after it, so both brackets and
    // everything between them are copied unchanged; changing the case of a tag could alter its
    // meaning.
    if (c.codePoint == U'<') inTag = true;
    eng::Utf8::Append(out, inTag ? c.codePoint : upperOf(c.codePoint));
    if (c.codePoint == U'>') inTag = false;
    i += c.length;
  }
  return out;
}
