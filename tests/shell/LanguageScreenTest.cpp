// The language test screen drawn in English, German and Russian at the reference size: every
// label is filled, drawn by a font that has all its characters, and fits its box. The pictures
// are written to the build folder's screenshots for a look (lang_en, lang_de, lang_ru and the open
// list, lang_ru_list).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Application.h"
#include "platform/Dropdown.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/LanguageChanger.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"
#include "support/ScreenText.h"

using namespace eng;
using LM = LocalizationManager;

namespace {

using test::codePoints;

// Measures laid-out labels instead of comparing pictures. checkText takes one Text and expects the
// face its language calls for (Roboto for Russian, Kartooni otherwise), a glyph for each code
// point except spaces and line breaks, and a layout at most half a unit larger than its box. The
// test switches languages within one loaded scene, runs a frame after each switch so that the new
// texts are in place, and then passes the localized labels and the dropdown's caption through
// checkText. The open list comes last and relies on Russian being the final language of the loop.
void checkText(Text& t, const std::string& language, const std::string& where) {
  const std::string plain = t.plainText();
  EXPECT_FALSE(plain.empty()) << where << " is empty in " << language;
  const std::string font = language == "Russian" ? "Fonts/Roboto" : "Fonts/Kartooni EXTENDED SDF";
  EXPECT_EQ(t.font, font) << where << " in " << language;
  for (char32_t cp : codePoints(plain)) {
    if (cp != U'\n' && cp != U' ') {
      EXPECT_TRUE(Font::HasGlyph(t.font, cp)) << where << " in " << language << ": no glyph U+" << std::hex
                                              << static_cast<unsigned>(cp);
    }
  }
  const RichLayout& layout = t.layout();
  const Rect box = t.transform().rect();
  EXPECT_FALSE(layout.overflowed) << where << " in " << language << ": a word is cut";
  EXPECT_LE(layout.width, box.w + 0.5f) << where << " in " << language << ": \"" << plain << "\" is too wide";
  EXPECT_LE(layout.height, box.h + 0.5f) << where << " in " << language << ": \"" << plain << "\" is too tall";
}

}  // namespace

TEST(LanguageScreen, LabelsFitAndRenderInEnglishGermanAndRussian) {
  test::useFixtureResources();  // the label-heavy test scene
  Application::setSystemLanguage("English");
  auto engine = test::headlessEngine(true, 1080, 2400);
  // Opened before the scene loads, so the error count at the end covers loading, all three
  // languages and the open list.
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("LanguageTest"));
  engine->Frame(false);
  GameObject* pickerObject = SceneManager::Find("Panel/Picker");
  ASSERT_NE(pickerObject, nullptr);
  auto* picker = pickerObject->GetComponent<LanguageChanger>();
  ASSERT_NE(picker, nullptr);
  auto* dropdown = SceneManager::Find("Panel/LanguageDropdown")->GetComponent<Dropdown>();
  ASSERT_NE(dropdown, nullptr);

  const std::filesystem::path dir = NINEFOLD_BINARY_DIR "/screenshots";
  std::filesystem::create_directories(dir);
  struct Shot {
    int index;
    const char* language;
    const char* file;
  };
  for (const Shot& shot : {Shot{0, "English", "lang_en.png"}, Shot{1, "German", "lang_de.png"},
                           Shot{6, "Russian", "lang_ru.png"}}) {
    // The index is a position in LM::LANGUAGES, which the assertion after the frame confirms: 0
    // English, 1 German, 6 Russian.
    picker->SetLanguage(shot.index);
    // Moves the dropdown to the same entry without raising its change event, so the picker stays
    // the one that set the language.
    dropdown->SetValueWithoutNotify(shot.index);
    // Raised by hand once both controls hold the new index, so that listeners refresh before the
    // frame that is measured.
    LM::LocalizationChanged.Invoke();
    engine->Frame(false);
    ASSERT_EQ(LM::Language(), shot.language);
    std::vector<LocalizedText*> labels = engine->sceneRoot()->GetComponentsInChildren<LocalizedText>(true);
    // Guards the loop below, which would pass without checking anything if the scene yielded no
    // labels.
    EXPECT_GE(labels.size(), 10u);
    for (LocalizedText* l : labels) checkText(*l->GetComponent<Text>(), shot.language, l->gameObject()->name + " (" + l->LocalizationKey + ")");
    checkText(*dropdown->captionText.get(), shot.language, "dropdown caption");
    // The caption must be the language's name in that language: for index 6 it is the
    // "lang_russian" entry of the Russian table.
    EXPECT_EQ(dropdown->captionText->text, LM::Dictionary[shot.language][std::string("lang_") +
                                                                          (shot.index == 0 ? "english" : shot.index == 1 ? "german" : "russian")]);
    ASSERT_TRUE(engine->screenshot((dir / shot.file).string())) << shot.file;
  }

  // The open list draws its items in the language's font too.
  dropdown->Show();
  engine->Frame(false);
  // Has to stop the test on a mismatch, because the loop indexes seven items.
  ASSERT_EQ(dropdown->items().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    Text* item = dropdown->items()[i]->FindDeep("Item Label")->GetComponent<Text>();
    checkText(*item, "Russian", "list item " + std::to_string(i));
    EXPECT_EQ(item->text, dropdown->options[i].text);
  }
  ASSERT_TRUE(engine->screenshot((dir / "lang_ru_list.png").string()));
  // The message shows the last line logged, which need not be the error that was counted.
  EXPECT_EQ(log.count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().back().text);
}
