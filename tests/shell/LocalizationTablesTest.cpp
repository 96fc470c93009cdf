// Checks the shipped localization tables and fonts: every table reads cleanly, every key has all
// seven texts exactly once, translations keep the English placeholders, and the fonts draw every character.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// The macro must be a string literal, because it is joined with the next one at compile time.
// lexically_normal removes the ".." parts by text alone, without looking at the disk.
const fs::path kResources = fs::path(NINEFOLD_FIXTURES_DIR "/../../resources").lexically_normal();
// The order counts: each table's header is compared with this whole list, and other tests rely on
// English being the first text of a row.
const std::vector<std::string> kLanguages = {"English", "German", "Spanish", "French",
                                             "Italian", "Portuguese", "Russian"};

// texts[j] belongs to languages[j] of the table. parseTable keeps the two equally long by refusing
// rows of another length.
struct Row {
    std::string key;
    std::vector<std::string> texts;  // one per header language, markers already turned back
    int line = 0;                     // line number after quoted runs were folded
};

struct Table {
    std::string file;
    std::vector<std::string> languages;
    std::vector<Row> rows;
};

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would never end.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    // Text of nothing but white space needs its own way out, because substr with npos as its start
    // would throw.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Empty pieces are kept, so the result always has one piece more than there are separators: "a,,b"
// gives three and an empty string gives one. The cell count check in parseTable depends on this.
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Reads one table the way the game does. On top of the game's rules it refuses what the game would
// silently misread: a quote that does not open or close a whole cell, an unclosed quote, and rows
// whose cell count differs from the header's.
std::optional<Table> parseTable(const std::string& file, std::string text, std::string& error) {
    // Done before quotes are looked at, as in the game. A marker inside quotes survives as part of
    // the cell, while one outside quotes becomes a real line end and splits the row.
    replaceAll(text, "[Newline]", "\n");

    std::string folded;
    bool inQuote = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // An opening quote may stand only at the start of the text, of a line or of a cell. A
            // cell such as 5" screen is therefore refused.
            if (!inQuote && i > 0 && text[i - 1] != ',' && text[i - 1] != '\n') {
                error = "a double quote inside a cell (only whole cells may be quoted)";
                return std::nullopt;
            }
            // A closing quote has to be followed by a comma, a line end or the end of the text.
            // This also refuses quotes escaped by doubling, since the second one of the pair
            // counts as text after the first.
            if (inQuote && i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\n' &&
                text[i + 1] != '\r') {
                error = "text follows a closing double quote in the same cell";
                return std::nullopt;
            }
            inQuote = !inQuote;
        } else if (inQuote && c == ',') {
            folded += "[comma]";
        } else if (inQuote && c == '\n') {
            folded += "[newline]";
        } else {
            folded += c;
        }
    }
    // The number of quotes was odd, so every line break after the last one was folded into a
    // single cell.
    if (inQuote) {
        error = "a double quote is never closed";
        return std::nullopt;
    }

    std::vector<std::string> lines;
    // Only completely empty lines are dropped. A blank line of a file with Windows line ends still
    // holds a carriage return, stays as a row of one cell and fails the count below.
    for (const std::string& l : splitOn(folded, '\n'))
        if (!l.empty()) lines.push_back(l);
    if (lines.empty()) {
        error = "the table is empty";
        return std::nullopt;
    }

    Table table;
    table.file = file;
    const std::vector<std::string> header = splitOn(lines[0], ',');
    // Starts at 1 because the first column holds the keys; its heading is not checked.
    for (size_t j = 1; j < header.size(); ++j) table.languages.push_back(trim(header[j]));

    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = splitOn(lines[i], ',');
        // Both too few and too many cells are refused, since either would break the pairing of
        // texts and languages. An unquoted comma inside a text shows up here as one cell too many.
        if (cells.size() != header.size()) {
            error = "line " + std::to_string(i + 1) + " has " + std::to_string(cells.size()) +
                    " cells, the header has " + std::to_string(header.size());
            return std::nullopt;
        }
        Row row;
        row.line = static_cast<int>(i + 1);
        for (size_t j = 0; j < cells.size(); ++j) {
            std::string cell = trim(cells[j]);
            replaceAll(cell, "[comma]", ",");
            replaceAll(cell, "[newline]", "\n");
            if (j == 0)
                row.key = cell;
            else
                row.texts.push_back(cell);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Every table in the folder, in name order; parse failures are collected, not thrown.
struct LoadedTables {
    std::vector<Table> tables;
    std::vector<std::string> failures;
};

// The folder is read once, on the first call, and the result is shared by all tests of the run. If
// the folder cannot be opened, directory_iterator throws, nothing is stored and the next call
// tries again.
const LoadedTables& shippedTables() {
    static const LoadedTables loaded = [] {
        LoadedTables result;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(kResources / "Localization"))
            if (entry.is_regular_file()) files.push_back(entry.path());
        // directory_iterator gives the files in no particular order; sorting keeps the messages
        // the same from run to run and makes "already in" point to the earlier file.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::string error;
            auto table = parseTable(path.filename().string(), test::readFile(path), error);
            // `error` is filled in only when parseTable returns nullopt.
            if (table)
                result.tables.push_back(std::move(*table));
            else
                result.failures.push_back(path.filename().string() + ": " + error);
        }
        return result;
    }();
    return loaded;
}

// `lang` is an index into the table's languages and equally into the row's texts; it must be in
// range, as it is not checked.
std::string where(const Table& t, const Row& r, size_t lang) {
    return t.file + " line " + std::to_string(r.line) + " key \"" + r.key + "\" (" + t.languages[lang] + ")";
}

// The markers a translation must carry over from English, sorted so that word order may change.
std::vector<std::string> markers(const std::string& text) {
    // Matches placeholders with or without a width or format, such as {0}, {1,-4} and {0:N0}, then
    // sprite tags, and opening and closing colour tags with whatever they carry. It is static so
    // that the expression is compiled only once.
    static const std::regex pattern(R"(\{\d+(?:[,:][^}]*)?\}|<sprite=\d+>|</?color[^>]*>)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    // The number of line breaks joins the list as an entry of its own, so a single comparison of
    // two lists covers it too. "{0} of {1}" with one line break gives "line breaks: 1", "{0}" and
    // "{1}".
    found.push_back("line breaks: " + std::to_string(std::count(text.begin(), text.end(), '\n')));
    std::sort(found.begin(), found.end());
    return found;
}

// Pads to at least four digits, so "A" becomes U+0041. The buffer has room for the longest result:
// two characters, eight digits and the closing zero.
std::string hexCodepoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

// Tests parseTable itself on small tables, since the checks of the shipped tables are only as good
// as this reader.
TEST(LocalizationTables, ReaderFollowsTheTableRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string key;
        std::string english;
    };
    const std::vector<Case> cases = {
        {"quoted comma", "Key,English\nk,\"a, b\"\n", "k", "a, b"},
        {"quoted cell over two lines", "Key,English\nk,\"a\nb\"\n", "k", "a\nb"},
        {"newline marker inside quotes", "Key,English\nk,\"a[Newline]b\"\n", "k", "a\nb"},
        {"carriage returns and padding", "Key , English\r\nk , text \r\n", "k", "text"},
        {"blank lines", "Key,English\n\n\nk,text\n\n", "k", "text"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto table = parseTable("case", c.text, error);
        // These have to be ASSERTs: the lines below reach into the table and its first row, which
        // would be undefined if either were missing.
        ASSERT_TRUE(table) << c.name << ": " << error;
        ASSERT_EQ(table->languages, std::vector<std::string>{"English"}) << c.name;
        ASSERT_EQ(table->rows.size(), 1u) << c.name;
        EXPECT_EQ(table->rows[0].key, c.key) << c.name;
        EXPECT_EQ(table->rows[0].texts[0], c.english) << c.name;
    }

    // In the first case the row falls apart into "k,a" and "b,c", two cells each under a header of
    // three. The last one fails because the lone carriage return counts as a row with one cell.
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"newline marker outside quotes splits the row", "Key,English,German\nk,a[Newline]b,c\n"},
        {"quote inside a cell", "Key,English\nk,say \"hi\"\n"},
        {"unclosed quote", "Key,English\nk,\"open\n"},
        {"row with too few cells", "Key,English,German\nk,only\n"},
        {"blank line in a CRLF file is a one-cell row", "Key,English\r\n\r\nk,text\r\n"},
    };
    for (const auto& [name, text] : broken) {
        std::string error;
        EXPECT_FALSE(parseTable("case", text, error)) << name;
    }
}

TEST(LocalizationTables, EveryTableReadsWithTheSevenLanguages) {
    const LoadedTables& loaded = shippedTables();
    // Only this test reports tables that could not be parsed. The others go through the parsed
    // tables alone and would pass over a broken one without a word.
    for (const std::string& failure : loaded.failures) ADD_FAILURE() << failure;
    // Without this check an empty folder would let every loop over the tables pass with nothing
    // tested.
    ASSERT_FALSE(loaded.tables.empty()) << "no tables in " << (kResources / "Localization");
    for (const Table& t : loaded.tables) {
        EXPECT_EQ(t.languages, kLanguages) << t.file;
        EXPECT_FALSE(t.rows.empty()) << t.file;
    }
}

TEST(LocalizationTables, EveryKeyHasAllTextsAndOccursOnce) {
    // Covers all tables together, not one at a time, because the game refuses a table that repeats
    // a key of an earlier one.
    std::map<std::string, std::string> firstSeen;
    for (const Table& t : shippedTables().tables) {
        for (const Row& r : t.rows) {
            EXPECT_FALSE(r.key.empty()) << t.file << " line " << r.line << ": empty key";
            for (size_t j = 0; j < r.texts.size(); ++j)
                EXPECT_FALSE(r.texts[j].empty()) << where(t, r, j) << ": empty text";
            const std::string here = t.file + " line " + std::to_string(r.line);
            // emplace leaves an existing entry as it is, so for a repeated key it->second still
            // tells where the key was first seen.
            auto [it, inserted] = firstSeen.emplace(r.key, here);
            EXPECT_TRUE(inserted) << "key \"" << r.key << "\" in " << here << " already in " << it->second;
        }
    }
}

TEST(LocalizationTables, TranslationsKeepPlaceholdersSpriteAndColourTags) {
    for (const Table& t : shippedTables().tables) {
        for (const Row& r : t.rows) {
            // Takes the first text as English, which holds as long as the header order is the one
            // EveryTableReadsWithTheSevenLanguages checks.
            const std::vector<std::string> english = markers(r.texts[0]);
            for (size_t j = 1; j < r.texts.size(); ++j)
                EXPECT_EQ(markers(r.texts[j]), english) << where(t, r, j) << ": \"" << r.texts[j] << "\"";
        }
    }
}

TEST(LocalizationTables, KeysLookedUpByNameArePresent) {
    // A key that code looks up by name has to be added here as well; otherwise nothing in this
    // test notices when it disappears from the tables.
    const std::vector<std::string> required = {
        "player_turn_txt", "opponent_turn_txt", "Folk_bonus", "Goblin_bonus", "Hunter_bonus",
        "Wizard_bonus", "Undead_bonus", "Knight_bonus", "Info_2", "player", "play", "get",
        "to_unlock", "arena", "win", "rnd_common_card", "rnd_rare_card", "rnd_epic_card",
        "rnd_legendary_card", "first_pack", "second_pack", "third_pack", "coins", "claim", "next_in",
        "Notification_head", "Notification_content", "Sort_1", "Sort_2", "Sort_3", "Sort_4",
        "Sort_5", "Sort_7", "Sort_8", "Sort_Knight", "Sort_Goblin", "Sort_Rogue", "Sort_Undead",
        "Sort_Wizard", "Sort_Folk", "match_kills_one", "match_kills_few", "match_kills_many",
        "match_give_up_locked"};
    // Keys from all tables go into one set, so a required key may move from one table to another
    // without failing the test.
    std::set<std::string> keys;
    for (const Table& t : shippedTables().tables)
        for (const Row& r : t.rows) keys.insert(r.key);
    for (const std::string& key : required) EXPECT_TRUE(keys.count(key)) << "missing key \"" << key << "\"";
}

// What players read, checked where readers of each language found the tables wrong: exact texts,
// words that must be there, and words that must be nowhere in a language.
TEST(LocalizationTables, TextsReadAsTheirLanguagesReadersExpect) {
    std::map<std::string, std::map<std::string, std::string>> text;  // key -> language -> text
    for (const Table& t : shippedTables().tables)
        for (const Row& r : t.rows)
            for (size_t i = 0; i < t.languages.size() && i < r.texts.size(); ++i) text[r.key][t.languages[i]] = r.texts[i];
    // A missing key or language gives an empty text here, so the reading below fails with its key
    // and language in the message.
    auto of = [&](const std::string& key, const std::string& language) { return text[key][language]; };

    // A whole text, or a part that must be in it.
    struct Reading {
        const char* key;
        const char* language;
        const char* text;
        // True compares the entire text; false only looks for the given part, which leaves the
        // rest of a longer sentence free to change.
        bool whole;
    };
    for (const Reading& e : std::vector<Reading>{
             {"ui_next_card", "Russian", "Следующая", true},       {"pack_silver", "French", "Pack argent", true},
             {"pack_gold", "French", "Pack or", true},              {"pack_diamond", "French", "Pack diamant", true},
             {"match_give_up", "Italian", "Abbandona", true},       {"Sort_4", "Italian", "Cura", true},
             {"claim", "French", "Récupérer", true},                {"shop_offers_title", "Russian", "Карты в продаже", true},
             {"ui_new", "Russian", "Новинка!", true},               {"match_resume", "Portuguese", "Continuar", true},
             {"deck_bonus_stealth", "French", "Furtivité", true},   {"lang_current", "English", "English", true},
             {"lang_current", "German", "Deutsch", true},           {"lang_current", "Spanish", "Español", true},
             {"lang_current", "French", "Français", true},          {"lang_current", "Italian", "Italiano", true},
             {"lang_current", "Portuguese", "Português", true},     {"lang_current", "Russian", "Русский", true},
             {"Hunter_bonus", "Russian", "максимальное здоровье", false},
             {"Hunter_bonus", "Spanish", "vida máxima", false},     {"Hunter_bonus", "Portuguese", "vida máxima", false},
             {"first_pack", "French", "pack argent", false},        {"second_pack", "French", "pack or", false},
             {"third_pack", "French", "pack diamant", false},       {"tut_play", "Portuguese", "Bem-vindo", false},
             {"tut_play", "Italian", "Benvenuto", false},
             {"Undead_bonus", "English", "After each of its turns", false},
             {"Undead_bonus", "German", "Nach jedem seiner Züge", false},
             {"Undead_bonus", "Spanish", "Después de cada uno de sus turnos", false},
             {"Undead_bonus", "French", "Après chacun de ses tours", false},
             {"Undead_bonus", "Italian", "Dopo ogni suo turno", false},
             {"Undead_bonus", "Portuguese", "Depois de cada um de seus turnos", false},
             {"Undead_bonus", "Russian", "После каждого её хода", false}}) {
        const std::string shown = of(e.key, e.language);
        if (e.whole)
            EXPECT_EQ(shown, e.text) << e.key << " (" << e.language << ")";
        else
            EXPECT_NE(shown.find(e.text), std::string::npos) << e.key << " (" << e.language << ") lacks \"" << e.text << "\": " << shown;
    }

    // Words that must be nowhere: heals are drawn as drops, not arrows; French says "pack" for the
    // card packs and puts a no-break space (not a plain one) before ! ? : ; and inside « »; Spanish
    // deck places are "espacios"; English keeps to British spelling.
    const std::map<std::string, std::vector<std::string>> nowhere = {
        {"English", {"ealing arrow", "Defense", "defense", "color", "Color", "center", "neighbor", "favorite", "gray"}},
        {"German", {"Heilpfeil"}},
        {"Spanish", {"flechas de curación", "hueco"}},
        {"French", {"flèches de soin", "aquet", " !", " ?", " :", " ;", "« "}},
        {"Italian", {"frecce di cura"}},
        {"Portuguese", {"etas de cura"}},
        {"Russian", {"трелки лечения"}}};
    for (const auto& [key, texts] : text)
        for (const auto& [language, words] : nowhere)
            for (const std::string& word : words)
                EXPECT_EQ(texts.at(language).find(word), std::string::npos)
                    << key << " (" << language << ") says \"" << word << "\": " << texts.at(language);
}

// Both fonts are opened once for the whole suite and kept in static members, because opening them
// again for each test would only repeat the work.
class LocalizationFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        const std::string text = test::readFile(kResources / "Fonts" / "fonts.json");
        // The last argument turns exceptions off. Broken JSON then gives a discarded value, for
        // which is_object is false, so the next line reports it as an ordinary test failure.
        const nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(manifest.is_object()) << "Fonts/fonts.json is not a JSON object";
        // The manifest maps these names to file names inside the Fonts folder, so a font file can
        // be exchanged without touching this test.
        for (const char* name : {"Kartooni EXTENDED SDF", "Roboto"}) {
            ASSERT_TRUE(manifest.contains(name) && manifest[name].is_string())
                << "Fonts/fonts.json lacks \"" << name << "\"";
            const fs::path file = kResources / "Fonts" / manifest[name].get<std::string>();
            // Any size would do, since the test asks only whether a glyph exists and draws
            // nothing.
            TTF_Font* font = TTF_OpenFont(file.string().c_str(), 24);
            ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
            (std::string(name) == "Roboto" ? russianFont : normalFont) = font;
        }
    }
    static void TearDownTestSuite() {
        // The set-up may have stopped before one or both fonts were opened, hence the checks for
        // null. Fonts have to be closed before TTF_Quit shuts the library down.
        if (normalFont) TTF_CloseFont(normalFont);
        if (russianFont) TTF_CloseFont(russianFont);
        normalFont = russianFont = nullptr;
        TTF_Quit();
    }

    static inline TTF_Font* normalFont = nullptr;
    static inline TTF_Font* russianFont = nullptr;
};

TEST_F(LocalizationFonts, EachLanguageIsDrawnByItsFont) {
    // A failed ASSERT in SetUpTestSuite only leaves that function, so the pointers can still be
    // null when this test runs.
    ASSERT_TRUE(normalFont && russianFont);
    for (const Table& t : shippedTables().tables) {
        for (const Row& r : t.rows) {
            for (size_t j = 0; j < r.texts.size(); ++j) {
                // Follows the game's rule: Russian texts use the Roboto font and the other
                // languages the normal one, so a Cyrillic letter in a German text is reported if
                // the normal font lacks it.
                TTF_Font* font = t.languages[j] == "Russian" ? russianFont : normalFont;
                // Checked before decoding, so a damaged text is reported as such and not as a list
                // of missing characters.
                ASSERT_TRUE(eng::Utf8::IsValid(r.texts[j])) << where(t, r, j) << ": not valid UTF-8";
                // A set names each missing character once per text, in code point order, however
                // often it occurs. Line breaks are left out because they are layout and need no
                // glyph.
                std::set<char32_t> missing;
                for (char32_t cp : eng::Utf8::Decode(r.texts[j]))
                    if (cp != U'\n' && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) missing.insert(cp);
                std::string list;
                for (char32_t cp : missing) list += " " + hexCodepoint(cp);
                EXPECT_TRUE(missing.empty()) << where(t, r, j) << ": the font lacks" << list;
            }
        }
    }
}
