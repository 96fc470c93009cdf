// Pictures of every guide popup as a new player meets them, at 1080x2400 and 720x1280 in English
// and Russian, written to build/screenshots; and the guide's texts in all seven languages at every
// supported screen size. Each popup is checked as a player would look at it: its message fits its
// bubble in a face that has its letters, the guide and its bubble stay in the window and never
// cover the control it lifts, the control it points at, the hand or the part of the screen it
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "collection/InventoryManager.h"
#include "menu/MenuTestSupport.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"
#include "support/ScreenText.h"
#include "support/TestOutput.h"
#include "tutorial/TutorialClown.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSpotlight.h"

namespace fs = std::filesystem;
using namespace eng;
using namespace menutest;

namespace {

using test::Shot;
using test::sizeAndLanguage;

// Rectangles that touch or share a single pixel do not count as overlapping, which absorbs
// rounding. With a from 0 to 100, a b starting at 99 is clear of it, while one starting at 98
// overlaps.
bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
}

// Holds what the pictures and the text checks share: starting the engine for a chosen screen and
// language, waiting for a popup and judging its look. Call useScreen before start, since the size
// has to be known when the engine comes up.
class GuideLook : public MenuFixture {
 protected:
  // Only fills in the fixture's fields; nothing changes on screen until start() runs. It also
  // turns drawing on, so a test that needs no pictures must turn it off afterwards.
  void useScreen(const Shot& s) {
    drawFrames = true;
    width = s.w;
    height = s.h;
    language = s.language;
  }
  void SetUp() override {}  // each test picks its screen first, then starts the engine
  void start() {
    // Called by name because the override above is empty and googletest would otherwise never run
    // it.
    MenuFixture::SetUp();
    LocalizationManager::SetLanguage(language);
    const auto& names = LocalizationManager::LANGUAGES;
    const auto at = std::find_if(names.begin(), names.end(), [&](const char* n) { return language == n; });
    // The choice is saved as a position in LANGUAGES, so that the menu loaded later finds the same
    // language in the save. The name must match an entry exactly: an unknown one would be saved as
    // the list's length, which is no language.
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, static_cast<int>(at - names.begin()));
  }

  TutorialManager* guide() const { return menu->tutorialManager.get(); }
  // Gives the first popup that is shown and not covered, or null when none is, so a step waiting
  // under another is never taken for the current one.
  TutorialClown* shownPopup() const {
    for (auto& r : guide()->tutorialClowns)
      if (TutorialClown* c = r.get(); c && c->shown() && !c->covered()) return c;
    return nullptr;
  }
  // Waits until the phase's popup is up and settled (its fade, the slide behind it).
  TutorialClown* waitFor(TutorialPhase phase) {
    // Gives up after ten seconds. That is recorded as a failure but does not stop the test, and
    // the popup returned may then be null or not shown; shoot() checks for itself what is on
    // screen.
    EXPECT_TRUE(runUntil([&] {
      TutorialClown* c = guide()->popup(phase);
      return c && c->shown() && !c->covered();
    }, 10))
        << ToString(phase) << " never came";
    runSeconds(0.8);
    return guide()->popup(phase);
  }

  // The popup's message is whole and readable, and its guide covers nothing it points at.
  void check(TutorialClown* popup, const std::string& where) {
    // An assertion here leaves only this function; the test that called it goes on to the next
    // popup.
    ASSERT_NE(popup, nullptr) << where;
    const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // One pixel over the edge is allowed for rounding.
    auto inside = [&](const Rect& r) {
      return r.x >= -1 && r.y >= -1 && r.x + r.w <= window.w + 1 && r.y + r.h <= window.h + 1;
    };
    GameObject* clown = popup->gameObject()->Find("Clown");
    ASSERT_NE(clown, nullptr) << where;
    const Rect guideRect = clown->transform().worldRect();
    EXPECT_TRUE(inside(guideRect)) << where << ": the guide leaves the window";

    int texts = 0;
    for (Text* t : clown->GetComponentsInChildren<Text>()) {
      const std::string what = where + ": " + test::pathOf(t->gameObject()) + " \"" + t->plainText() + "\"";
      ASSERT_FALSE(t->plainText().empty()) << what;
      ++texts;
      const RichLayout& layout = t->layout();
      // The text's own rectangle and not the one in the window, because the layout's sizes are in
      // the same unscaled units.
      const Rect box = t->transform().rect();
      EXPECT_FALSE(layout.overflowed) << what << ": a word is cut";
      EXPECT_LE(layout.width, box.w + 0.5f) << what << " is too wide";
      EXPECT_LE(layout.height, box.h + 0.5f) << what << " is too tall";
      // Text that fits only because it was shrunk would pass the checks above, so the size really
      // used has a floor too.
      EXPECT_GE(t->fontSizeUsed(), 26.0f) << what << " is too small to read";
      // Spaces and line breaks need no glyph and are skipped.
      for (char32_t cp : test::codePoints(t->plainText()))
        if (cp > U' ') {
          EXPECT_TRUE(Font::HasGlyph(t->font, cp)) << what << ": " << t->font << " has no U+" << std::hex
                                                   << static_cast<unsigned>(cp);
        }
    }
    // Without this, a guide with no text at all would pass the loop unchecked.
    EXPECT_GE(texts, 1) << where;

    // A control is judged at rest for the window and at its pulse's peak for the guide.
    auto keepClear = [&](GameObject* o, const char* kind) {
      if (!o || !o->activeInHierarchy()) return;
      const Rect now = o->transform().worldRect();
      // The current pulse is divided out to get the size at rest: a control 210 wide at scale 1.05
      // is 200 wide at rest. The result does not depend on the moment of the pulse at which the
      // check runs.
      const float pulse = std::max(1.0f, o->transform().localScale.x);
      const Vec2 c = now.center();
      auto around = [&](float f) {
        const float w = now.w / pulse * f, h = now.h / pulse * f;
        return Rect{c.x - w / 2, c.y - h / 2, w, h};
      };
      // Judged at the peak, because a guide that clears the control at rest could still be touched
      // when it grows.
      EXPECT_FALSE(overlaps(guideRect, around(TutorialClown::PULSE_SCALE)))
          << where << ": the guide covers the " << kind << " " << o->name;
      EXPECT_TRUE(inside(around(1))) << where << ": the " << kind << " " << o->name << " leaves the window";
    };
    // Only lifted objects that are buttons are held to this; other lifted parts may lie near the
    // guide.
    for (const auto& l : popup->lifted())
      if (GameObject* o = l.get(); o && o->GetComponent<Button>()) keepClear(o, "lifted control");
    keepClear(popup->pulseObject.get(), "pulsing control");
    GameObject* hand = guide()->HandCursor.get();
    if (hand && hand->activeSelf()) {
      // The hand's first child is measured and not the cursor object that carries it.
      const Rect r = hand->child(0)->transform().worldRect();
      EXPECT_FALSE(overlaps(guideRect, r)) << where << ": the guide is under the hand";
      EXPECT_TRUE(inside(r)) << where << ": the hand leaves the window";
    }
    // The spotlight lies beside the popup under the same backdrop, so the search starts from the
    // parent. Steps without one skip this part.
    if (auto* spot = popup->gameObject()->parent()->GetComponentInChildren<TutorialSpotlight>()) {
      const Rect hole = spot->hole();
      EXPECT_GT(hole.w * hole.h, 0) << where << ": the spotlight shows nothing";
      EXPECT_FALSE(overlaps(guideRect, hole)) << where << ": the guide covers what the spotlight shows";
    }
  }

  void shoot(TutorialPhase phase, const std::string& suffix) {
    TutorialClown* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    // Makes sure that the picture is filed under the step it shows, in case the guide moved on or
    // stayed behind.
    ASSERT_EQ(popup->id, static_cast<int>(phase));
    // Draws a fresh frame, so that the picture shows the popup as it stands now.
    engine->Frame(true);
    const fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    char index[8];
    std::snprintf(index, sizeof index, "%d", static_cast<int>(phase));
    // The phase number comes first, so the files sort in guide order, as in guide_5_MERGE followed
    // by the size and language.
    const fs::path file = dir / ("guide_" + std::string(index) + "_" + ToString(phase) + "_" + suffix + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
    // A picture with next to nothing drawn on it packs into a far smaller PNG, so the size catches
    // an empty frame.
    EXPECT_GT(fs::file_size(file), 20000u) << file;
    // Comes after the picture is written, so a failed check leaves the file to look at.
    check(popup, ToString(phase) + " " + suffix);
  }

  GameObject* gridCardWith(const std::string& id) const {
    for (auto& s : menu->inventoryManager->inventorySlots)
      if (CardSlot* slot = s.get(); slot && slot->card && slot->card->GetId() == id) return slot->gameObject();
    return nullptr;
  }

  std::string language = "English";
};

class GuidePictures : public GuideLook, public ::testing::WithParamInterface<Shot> {
 protected:
  void SetUp() override {
    useScreen(GetParam());
    start();
  }
};

// Each tap is the one the current popup asks for, and it brings up the next, so the order cannot
// be changed. A step that fails to open makes the later ones fail as well.
TEST_P(GuidePictures, EveryPopupOfTheGuideAsANewPlayerMeetsIt) {
  const std::string shot = sizeAndLanguage(GetParam());
  const std::string content = "GUI/Screens/Inventory/ScrollView/Content/";
  ASSERT_NE(loadMenu(), nullptr);
  waitFor(TutorialPhase::PLAY);
  shoot(TutorialPhase::PLAY, shot);

  // Back from the first match.
  saveAfterFirstMatch(1, 625);
  // The match itself is not played: its result is written to the save, and loading the menu again
  // makes the guide read it.
  ASSERT_NE(loadMenu(), nullptr);
  waitFor(TutorialPhase::CLAIM_STAR);
  shoot(TutorialPhase::CLAIM_STAR, shot);
  tap("GUI/Screens/Main/StarTrack/Reward/ClaimPanel");
  waitFor(TutorialPhase::EDIT_DECK);
  shoot(TutorialPhase::EDIT_DECK, shot);
  tap("GUI/BottomPanel/RightButton");
  waitFor(TutorialPhase::UPGRADE);
  shoot(TutorialPhase::UPGRADE, shot);
  tap(content + "MidBar/Main/UpgradeButton");
  waitFor(TutorialPhase::SAME_CARDS);
  shoot(TutorialPhase::SAME_CARDS, shot);
  tap(gridCardWith("0602"));
  waitFor(TutorialPhase::MERGE);
  shoot(TutorialPhase::MERGE, shot);
  tap(content + "MidBar/Upgrade/MergeButton");
  waitFor(TutorialPhase::SHOP);
  shoot(TutorialPhase::SHOP, shot);
  tap("GUI/BottomPanel/LeftButton");
  waitFor(TutorialPhase::WELCOME);
  shoot(TutorialPhase::WELCOME, shot);
  tap("GUI/Tutorial/WelcomeGuide/Spotlight");
  waitFor(TutorialPhase::CLAIM_DAILY);
  shoot(TutorialPhase::CLAIM_DAILY, shot);
  tap("GUI/Screens/Store/Offers/Offer0/Button");
  waitFor(TutorialPhase::PACK);
  shoot(TutorialPhase::PACK, shot);
  tap("GUI/Tutorial/PackGuide/Spotlight");
  // The stage reaches 9 only when the last step is closed, which confirms that the walk above went
  // through to the end.
  EXPECT_EQ(PrefsStore::GetInt("tutorialStage", -1), 9);
}

INSTANTIATE_TEST_SUITE_P(Guide, GuidePictures,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{720, 1280, "English"},
                                           Shot{1080, 2400, "Russian"}, Shot{720, 1280, "Russian"}),
                         test::shotName);

// The messages alone, in every language at every supported screen: each popup opened over the
// menu (where it lifts and points does not change its words).
class GuideTexts : public GuideLook, public ::testing::WithParamInterface<const char*> {};

// Goes through all the sizes in one test, with a full engine start and shutdown for each, because
// the size is fixed at the start.
TEST_P(GuideTexts, FitTheirBubblesAtEverySupportedSize) {
  for (const Shot s : {Shot{1080, 2400, GetParam()}, Shot{1080, 1920, GetParam()},
                       Shot{1536, 2048, GetParam()}, Shot{720, 1280, GetParam()}}) {
    useScreen(s);
    // Must come after useScreen, which turns drawing on, and before start().
    drawFrames = false;
    start();
    saveAfterFirstMatch(1);
    ASSERT_NE(loadMenu(), nullptr);
    for (int p = 0; p < 10; ++p) {
      const auto phase = static_cast<TutorialPhase>(p);
      TutorialClown* popup = guide()->popup(phase);
      ASSERT_NE(popup, nullptr) << ToString(phase);
      // Opens the popup directly, whatever the saved progress says, so all ten can be read without
      // playing through the guide.
      popup->ActivateClown();
      // One frame without drawing lets the text be laid out before it is measured.
      engine->Frame(false);
      const std::string where = ToString(phase) + " " + sizeAndLanguage(s);
      int texts = 0;
      for (Text* t : popup->gameObject()->Find("Clown")->GetComponentsInChildren<Text>()) {
        ++texts;
        const RichLayout& layout = t->layout();
        const Rect box = t->transform().rect();
        EXPECT_FALSE(layout.overflowed) << where << ": a word is cut in \"" << t->plainText() << "\"";
        EXPECT_LE(layout.height, box.h + 0.5f) << where << ": \"" << t->plainText() << "\" is too tall";
        EXPECT_GE(t->fontSizeUsed(), 26.0f) << where << ": \"" << t->plainText() << "\" is too small";
      }
      EXPECT_GE(texts, 1) << where;
      // Hides the whole guide without closing its step, so no stage is saved and the next popup
      // opens by itself.
      popup->gameObject()->parent()->SetActive(false);
    }
    // Ends this size's engine before the next start. googletest calls TearDown once more after the
    // test, so it has to bear a second call with no start in between.
    TearDown();
  }
}

// The language's name becomes part of the test's name, so each entry must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Languages, GuideTexts, ::testing::ValuesIn(LocalizationManager::LANGUAGES),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
