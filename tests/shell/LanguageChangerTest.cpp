// The language picker and the start-up English: the first-run match, saved choices, wrapping
// arrows, and a restart round trip for every language.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Sprite.h"
#include "shell/LanguageChanger.h"
#include "shell/LocalizationManager.h"
#include "shell/MultiLanguage.h"
#include "support/HeadlessEngine.h"

using namespace eng;
using LM = LocalizationManager;

namespace {

// Drives the language picker through a headless engine and compares three things that must agree:
// the picker's index and flag, the language LocalizationManager reports, and the index saved under
// "chosenLanguage". picker() builds one from bare objects and runs a frame, so a saved index or
// current language that the start should find must be set before it is called. Position ties the
// lists together: index 3 is French in the picker and in LM::LANGUAGES, and its flag here is "fr".
// The flag picture itself is checked at the end without the fixture.
const std::vector<std::string> FLAGS = {"en", "de", "es", "fr", "it", "pt", "ru"};

class LanguageChangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pinned so that the first-run index 0 expected below does not depend on the machine's own
    // language.
    Application::setSystemLanguage("English");
    engine_ = test::headlessEngine();
  }
  // A picker as the settings screens build it, started by one frame.
  LanguageChanger* picker(std::vector<SystemLanguage> languages = {}) {
    GameObject* o = GameObject::Create("Picker");
    GameObject* left = GameObject::Create("Left", o);
    GameObject* right = GameObject::Create("Right", o);
    GameObject* flag = GameObject::Create("Flag", o);
    left->AddComponent<Image>();
    right->AddComponent<Image>();
    auto* c = o->AddComponent<LanguageChanger>();
    c->leftButton = left->AddComponent<Button>()->ref<Button>();
    c->rightButton = right->AddComponent<Button>()->ref<Button>();
    c->flag = flag->AddComponent<Image>()->ref<Image>();
    // An empty argument keeps the component's default list; it does not make an empty picker.
    if (!languages.empty()) c->availbleLanguages = languages;
    // Flags are matched by position, so a custom list has to follow the order of FLAGS from its
    // start and hold at most seven entries. English, German, Spanish get en, de, es.
    for (size_t i = 0; i < c->availbleLanguages.size(); ++i) c->flagSprites.push_back(Sprite::Load("Graphics/Flags/" + FLAGS[i]));
    // Buttons, flag and sprites are all wired before this frame, because the tests read the
    // started picker's state as soon as this method returns.
    engine_->Frame(false);
    return c;
  }
  // A missing sprite gives an empty name, so a test fails on the comparison instead of
  // dereferencing null.
  static std::string flagName(LanguageChanger* c) {
    return c->flag->sprite ? c->flag->sprite->name() : "";
  }
  std::unique_ptr<Engine> engine_;
};

TEST_F(LanguageChangerTest, ThePickerOffersTheLanguagesInTheOrderTheSavedIndexIsReadBackIn) {
  // Never attached to an object or started, so it still holds the default list.
  LanguageChanger fresh;
  ASSERT_EQ(fresh.availbleLanguages.size(), LM::LANGUAGES.size());
  for (size_t i = 0; i < LM::LANGUAGES.size(); ++i)
    EXPECT_EQ(SystemLanguageName(fresh.availbleLanguages[i]), LM::LANGUAGES[i]) << i;
}

TEST_F(LanguageChangerTest, FirstRunSettlesOnTheCurrentLanguageAndSavesIt) {
  LanguageChanger* c = picker();
  EXPECT_EQ(c->chosenIndex, 0);
  // The default of -1 tells a saved English (0) apart from a key that was never written.
  EXPECT_EQ(PrefsStore::GetInt("chosenLanguage", -1), 0);
  EXPECT_EQ(c->chosenLanguage, SystemLanguage::English);
  EXPECT_EQ(flagName(c), "en");

  // Some text was looked up before: the device's language had been taken, and the picker follows it.
  LM::Reset();
  // The first picker saved index 0. Left in place, it would count as a saved choice and English
  // would win over the French set next.
  PrefsStore::DeleteAll();
  LM::SetLanguage("French");
  c = picker();
  EXPECT_EQ(c->chosenIndex, 3);
  EXPECT_EQ(c->chosenLanguage, SystemLanguage::French);
  EXPECT_EQ(PrefsStore::GetInt("chosenLanguage", -1), 3);
  EXPECT_EQ(flagName(c), "fr");
}

TEST_F(LanguageChangerTest, ASavedChoiceIsAppliedAtStart) {
  PrefsStore::SetInt("chosenLanguage", 6);
  LanguageChanger* c = picker();
  EXPECT_EQ(LM::Language(), "Russian");
  EXPECT_EQ(c->chosenIndex, 6);
  EXPECT_EQ(flagName(c), "ru");
}

TEST_F(LanguageChangerTest, ArrowsStepAndWrapAroundBothEnds) {
  LanguageChanger* c = picker();
  Button* left = c->leftButton.get();
  Button* right = c->rightButton.get();
  // Left from 0 must wrap to the last of seven entries, 6, and not step to -1.
  left->onClick.Invoke();
  EXPECT_EQ(c->chosenIndex, 6);
  EXPECT_EQ(LM::Language(), "Russian");
  EXPECT_EQ(flagName(c), "ru");
  EXPECT_EQ(PrefsStore::GetInt("chosenLanguage", -1), 6);
  right->onClick.Invoke();
  EXPECT_EQ(c->chosenIndex, 0);
  EXPECT_EQ(LM::Language(), "English");
  // From 0 two steps right reach 2, Spanish; the left step after them ends on 1, German, which is
  // also the index saved.
  right->onClick.Invoke();
  right->onClick.Invoke();
  EXPECT_EQ(LM::Language(), "Spanish");
  EXPECT_EQ(flagName(c), "es");
  left->onClick.Invoke();
  EXPECT_EQ(LM::Language(), "German");
  EXPECT_EQ(PrefsStore::GetInt("chosenLanguage", -1), 1);
}

TEST_F(LanguageChangerTest, WithNoEntryForTheCurrentLanguageTheArrowsStayInTheList) {
  // Russian is not among the three entries offered, so the start finds no match, leaves the index
  // at 0 and saves nothing.
  LM::SetLanguage("Russian");
  LanguageChanger* c = picker({SystemLanguage::English, SystemLanguage::German, SystemLanguage::Spanish});
  EXPECT_EQ(c->chosenIndex, 0);
  EXPECT_EQ(LM::Language(), "Russian") << "nothing is applied";
  EXPECT_FALSE(PrefsStore::HasKey("chosenLanguage"));
  // Stepping counts from index 0 although the language is Russian: right gives 1, two more give 2
  // and then wrap to 0, and left from there wraps to 2.
  c->CycleRight();
  EXPECT_EQ(LM::Language(), "German");
  c->CycleRight();
  c->CycleRight();
  EXPECT_EQ(c->chosenIndex, 0);
  c->CycleLeft();
  EXPECT_EQ(c->chosenIndex, 2);
}

TEST_F(LanguageChangerTest, ASavedIndexOutsideThePickerCountsAsNeverChosen) {
  // Valid indexes are 0 to 6. With 12 the picker falls back to the current language, Italian at 4,
  // overwrites the saved value and logs a single warning.
  PrefsStore::SetInt("chosenLanguage", 12);
  LogCapture log;
  LM::SetLanguage("Italian");
  LanguageChanger* c = picker();
  EXPECT_EQ(c->chosenIndex, 4);
  EXPECT_EQ(PrefsStore::GetInt("chosenLanguage", -1), 4);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(LanguageChangerTest, MultiLanguageStartsInEnglishAndGetLanguageKnowsSixLanguages) {
  LM::SetLanguage("Russian");
  // No frame runs before the check, so the switch to English has to happen while the component is
  // being added.
  GameObject::Create("Languages")->AddComponent<MultiLanguage>();
  EXPECT_EQ(LM::Language(), "English");

  LogCapture log;
  // French has a table but is not one of the six languages known here, so it takes the English
  // fallback and logs it.
  EXPECT_EQ(MultiLanguage::GetLanguage(SystemLanguage::French), "English");
  EXPECT_TRUE(log.contains("Language unrecognized"));
  // Cleared so that the empty log expected at the end speaks only for the six known languages.
  log.clear();
  for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::German, SystemLanguage::Italian,
                           SystemLanguage::Portuguese, SystemLanguage::Russian, SystemLanguage::Spanish})
    EXPECT_EQ(MultiLanguage::GetLanguage(l), SystemLanguageName(l));
  EXPECT_TRUE(log.lines().empty());
}

// The player picks a language, the game is closed and started again: the tables' start-up choice
// and the picker must both come back to the picked language.
TEST_F(LanguageChangerTest, EveryPickedLanguageComesBackAfterARestart) {
  for (int i = 0; i < static_cast<int>(LM::LANGUAGES.size()); ++i) {
    const std::string language = LM::LANGUAGES[i];
    PrefsStore::DeleteAll();
    LM::Reset();
    // The old engine is destroyed first; assigning directly would create the new one while the old
    // one still existed.
    engine_.reset();
    engine_ = test::headlessEngine();
    picker()->SetLanguage(i);
    ASSERT_EQ(LM::Language(), language);

    // A new process: fresh engine, fresh localization state, the saved keys kept.
    engine_.reset();
    LM::Reset();
    engine_ = test::headlessEngine();
    Application::setSystemLanguage("English");
    GameObject::Create("Languages")->AddComponent<MultiLanguage>();
    // Looked up before a picker exists, so the language checked next can only come from the saved
    // index. It must also win over the English that MultiLanguage sets when nothing is saved.
    const std::string cancel = LM::Localize("ui_cancel");
    EXPECT_EQ(LM::Language(), language) << "the tables' start-up choice for saved index " << i;
    EXPECT_EQ(cancel, LM::Dictionary[language]["ui_cancel"]);
    LanguageChanger* c = picker();
    EXPECT_EQ(LM::Language(), language) << "the picker's choice for saved index " << i;
    EXPECT_EQ(c->chosenIndex, i);
    EXPECT_EQ(flagName(c), FLAGS[i]);
  }
}

}  // namespace

// The Portuguese texts are Brazilian ("você", "Bônus"), so the picker shows Brazil's flag (blue
// globe, no red), not Portugal's.
TEST(LanguageFlags, ThePortugueseEntryShowsTheFlagOfItsBrazilianTexts) {
  std::ifstream in(NINEFOLD_FIXTURES_DIR "/../../resources/Graphics/Flags/pt.svg");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty string, on which the "no red" check below would
  // pass.
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find("#0052b4"), std::string::npos) << "no blue globe";
  EXPECT_EQ(svg.find("#d80027"), std::string::npos) << "the red of Portugal's flag";
  LocalizationManager::Read();
  LocalizationManager::SetLanguage("Portuguese");
  EXPECT_NE(LocalizationManager::Localize("deck_bonus_none").find("bônus"), std::string::npos);
}
