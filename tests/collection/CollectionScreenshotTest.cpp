// Pictures of the collection screen at the phone sizes the game supports: MAIN, deck editing with
// the places a chosen card may not take greyed out, the anvil full of equal cards, and the sale's
// confirmation. Each picture is also checked: every shown text fits its box in a font that has
// its letters, the bar's button labels are large enough to read, and everything outside the
// scrolling page stays inside the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "collection/CollectionTestSupport.h"
#include "cards/Card.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"
#include "support/ScreenText.h"
#include "support/TestOutput.h"

using namespace eng;
using namespace collectiontest;
namespace fs = std::filesystem;

namespace {

using test::codePoints;
using test::pathOf;

using test::Shot;

using test::shotName;

bool under(GameObject* o, const std::string& name) {
  for (GameObject* q = o; q; q = q->parent())
    if (q->name == name) return true;
  return false;
}

// A collection of the starting kind with a few more cards: three equal ones to merge, a building
// that the deck has no room for, a rare card to sell.
const std::string COLLECTION =
    "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,"
    "06010,06020,06020,06020,06100,06100,06040,06120,01040,01120,06140,02031,04120,03050,05070";

class CollectionShots : public CollectionFixture, public testing::WithParamInterface<Shot> {
 protected:
  CollectionShots() {
    drawFrames = true;
    width = GetParam().w;
    height = GetParam().h;
  }
  void SetUp() override {
    const auto& names = LocalizationManager::LANGUAGES;
    int index = static_cast<int>(std::find(names.begin(), names.end(), std::string(GetParam().language)) - names.begin());
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, index);
    LocalizationManager::SetLanguage(GetParam().language);
    open(COLLECTION, 1200);
  }

  void shoot(const std::string& name) {
    run(1.2);  // swap and pop animations settle
    fs::path file = test::screenshotFile(test::shotFileName("collection_" + name, width, height, GetParam().language));
    ASSERT_TRUE(test::writePicture(*engine, file));
    checkLayout(name);
  }

  void checkLayout(const std::string& shot) {
    Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    Rect view = inventory->scrollPanel->gameObject()->transform().worldRect();
    auto inside = [](const Rect& r, const Rect& box) {
      return r.x >= box.x - 1 && r.y >= box.y - 1 && r.x + r.w <= box.x + box.w + 1 && r.y + r.h <= box.y + box.h + 1;
    };
    auto overlaps = [](const Rect& r, const Rect& box) {
      return r.x < box.x + box.w && r.x + r.w > box.x && r.y < box.y + box.h && r.y + r.h > box.y;
    };
    GameObject* root = engine->sceneRoot();
    for (Text* t : root->GetComponentsInChildren<Text>()) {
      GameObject* o = t->gameObject();
      if (t->plainText().empty() || t->color.a < 0.05f) continue;
      if (!under(o, "Inventory") && !under(o, "CollectionPopups")) continue;
      const bool paged = under(o, "ScrollView");
      if (paged && !overlaps(o->transform().worldRect(), view)) continue;  // scrolled away
      const std::string where = shot + ": " + pathOf(o) + " \"" + t->plainText() + "\"";
      const RichLayout& layout = t->layout();
      Rect box = t->transform().rect();
      EXPECT_FALSE(layout.overflowed) << where << ": a word is cut";
      // The bar's button labels stay readable on a small phone in every language.
      if (under(o, "MidBar") && o->GetComponentInParent<Button>()) {
        EXPECT_GE(t->fontSizeUsed(), 30.0f) << where << " is too small to read";
      }
      EXPECT_LE(layout.width, box.w + 0.5f) << where << " is too wide";
      EXPECT_LE(layout.height, box.h + 0.5f) << where << " is too tall";
      for (char32_t cp : codePoints(t->plainText())) {
        if (cp <= U' ') continue;
        EXPECT_TRUE(Font::HasGlyph(t->font, cp)) << where << ": " << t->font << " has no U+" << std::hex
                                                 << static_cast<unsigned>(cp);
      }
      if (!paged && !o->GetComponentInParent<Card>()) {
        EXPECT_TRUE(inside(o->transform().worldRect(), window)) << where << " leaves the window";
      }
    }
    for (Image* i : root->GetComponentsInChildren<Image>()) {
      GameObject* o = i->gameObject();
      if (i->color.a < 0.05f || o->GetComponentInParent<Card>() || under(o, "ScrollView")) continue;
      if (!under(o, "Inventory") && !under(o, "CollectionPopups")) continue;
      if (o->name == "SellPopup") continue;  // the dimming reaches past the edges
      EXPECT_TRUE(inside(o->transform().worldRect(), window)) << shot << ": " << pathOf(o) << " leaves the window";
    }
  }
};

TEST_P(CollectionShots, MainEditUpgradeAndSell) {
  shoot("main");

  // A building: the deck already holds its one building, so it can only replace that one.
  int building = -1;
  for (size_t i = 0; i < inventory->inventorySlots.size(); ++i)
    if (entry(gridSlot(static_cast<int>(i))) == "06140") building = static_cast<int>(i);
  ASSERT_GE(building, 0);
  tap("MidBar/Main/Edit");
  tapGrid(building);
  int overlays = 0;
  for (int i = 0; i < 12; ++i) overlays += deckCard(i)->IsOverlayVisible();
  EXPECT_EQ(overlays, 11);
  shoot("edit_deck_overlays");
  tap(find("ChosenCardPopup/Close"));
  tap("MidBar/EditDeck/Back");

  tap("MidBar/Main/UpgradeButton");
  int copy = -1;
  for (size_t i = 0; i < inventory->inventorySlots.size() && copy < 0; ++i)
    if (entry(gridSlot(static_cast<int>(i))) == "06020") copy = static_cast<int>(i);
  ASSERT_GE(copy, 0);
  tapGrid(copy);
  ASSERT_TRUE(inventory->mergeButton->IsInteractable());
  shoot("upgrade_full_anvil");
  tap("MidBar/Upgrade/Back");

  tap("MidBar/Main/SellCards");
  tapGrid(0);
  tapGrid(1);
  tap("MidBar/Sell/SellButton");
  ASSERT_TRUE(shown("/GUI/CollectionPopups/SellPopup"));
  shoot("sell_popup");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CollectionShots,
                         testing::Values(Shot{1080, 2400, "English"}, Shot{1080, 1920, "English"},
                                         Shot{720, 1280, "English"}, Shot{720, 1280, "German"}, Shot{720, 1280, "French"}, Shot{720, 1280, "Spanish"}, Shot{720, 1280, "Italian"}, Shot{720, 1280, "Portuguese"},
                                         Shot{1080, 1920, "Russian"}),
                         shotName);

}  // namespace
