// Pictures of the store's moments at two phone sizes: the star track with a reward to claim, the
// card-reward popup, the store fresh and in the middle of a period, the pack opening popup waiting,
// mid-deal and with all cards out. Each picture is also checked: buttons and dealt cards stay inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cards/Card.h"
#include "menu/MenuManager.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/RewardManager.h"
#include "menu/ShopReward.h"
#include "platform/Font.h"
#include "platform/PrefsStore.h"
#include "platform/RichText.h"
#include "platform/Text.h"
#include "platform/Utf8.h"
#include "shell/LocalizationManager.h"
#include "menu/StoreTestSupport.h"
#include "platform/Random.h"

using namespace eng;
using namespace storetest;
namespace fs = std::filesystem;

namespace {

// Draws real frames of the store scenes, saves them as PNG files under the build's screenshots
// folder and checks the layout at the same moments. StoreShots runs its tests once per window size
// and checks that chosen objects lie inside the window. StoreLanguageShots runs once per language
// at the default size, and its shoot also measures the texts on screen. In both, the save is
// filled before the scene loads and run advances the animation to the wanted moment before shoot
// is called.
struct Size {
  int w, h;
};

// Becomes the suffix of the test's name, where GoogleTest takes only letters, digits and
// underscores, hence 1080x2400.
std::string sizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class StoreShots : public StoreFixture, public testing::WithParamInterface<Size> {
 protected:
  // These are set in the constructor because StoreFixture::SetUp, which runs later, hands them to
  // the engine it creates.
  StoreShots() {
    drawFrames = true;
    width = GetParam().w;
    height = GetParam().h;
  }
  // The size is part of the file name, so the runs for the two sizes do not overwrite each other's
  // pictures.
  void shoot(const std::string& name) {
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    fs::path file = dir / (name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
  }
  // Allows one pixel over each edge for rounding: at width 1080 a right edge of 1081 still passes.
  void expectInsideWindow(GameObject* o) {
    Rect r = o->transform().worldRect();
    EXPECT_GE(r.x, -1) << o->name;
    EXPECT_GE(r.y, -1) << o->name;
    EXPECT_LE(r.x + r.w, width + 1) << o->name;
    EXPECT_LE(r.y + r.h, height + 1) << o->name;
  }
};

TEST_P(StoreShots, pack_opening_mid_deal_and_all_dealt) {
  ASSERT_TRUE(load("PackScene"));
  auto* animator = component<PackAnimator>("PackOpening");
  auto* pack = component<Pack>("Diamond");
  pack->Init(PackQuality::DIAMOND);
  // Seeded just before the cards are drawn, so the same cards appear in the picture on each run.
  Random::InitState(5);
  pack->OpenPack(std::nullopt);
  // The pack has to be opened before the animator receives it, since the popup deals the cards
  // that were drawn.
  animator->Init(pack);
  run(1.2);
  shoot("pack_opening_waiting");
  tap(animator->packImage->gameObject());
  // Stops a tenth of a second after the fourth deal interval that follows the shake, while cards
  // are still to come.
  run(PackAnimator::SHAKE_DURATION + 4 * PackAnimator::DEAL_INTERVAL + 0.1);
  shoot("pack_opening_mid_deal");
  run(2.5);
  shoot("pack_opening_all_dealt");
  // Checked after the deal has ended, when the cards have reached their places.
  for (auto& c : animator->cards) expectInsideWindow(c->gameObject());
}

TEST_P(StoreShots, star_track_and_card_reward_popup) {
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  // One star fills tier 0, so the claim panel is there to photograph and tap.
  PrefsStore::SetInt("stars", 1);
  ASSERT_TRUE(load("Menu"));
  MenuManager* mm = MenuManager::Find();
  ASSERT_NE(mm, nullptr);
  run(1.5);
  shoot("star_track_claimable");
  expectInsideWindow(mm->rewardManager->claimPanel.get());
  tap(mm->rewardManager->claimPanel.get());
  run(1.2);
  shoot("card_reward_popup");
}

TEST_P(StoreShots, store_fresh_and_mid_period) {
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("stars", 60);
  PrefsStore::SetInt("gold", 3000);
  ASSERT_TRUE(load("Menu"));
  MenuManager* mm = MenuManager::Find();
  ASSERT_NE(mm, nullptr);
  mm->SwitchScreen(MenuScreens::STORE);
  run(1.5);
  shoot("store_fresh");
  ShopReward* shop = mm->shopReward.get();
  for (int i = 0; i < 3; ++i) expectInsideWindow(shop->btns[i]->gameObject());
  for (int i = 0; i < 3; ++i) expectInsideWindow(mm->shopButtons[i]->gameObject());
  // Two offers are taken, with a pause between them, to bring the shop into the middle of its
  // period, where the time text is checked.
  tap(shop->btns[0]->gameObject());
  run(0.5);
  tap(shop->btns[1]->gameObject());
  run(2.2);
  shoot("store_mid_period");
  expectInsideWindow(shop->timeText->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreShots, testing::Values(Size{1080, 2400}, Size{720, 1280}), sizeName);

// Every text shown fits its box and is drawn in a font that has its letters, in each language.
class StoreLanguageShots : public StoreFixture, public testing::WithParamInterface<const char*> {
 protected:
  StoreLanguageShots() { drawFrames = true; }
  // Takes the picture, then checks every text in the scene that a player could read, so a
  // translation that is too long fails without anyone looking at the image.
  void shoot(const std::string& name) {
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    ASSERT_TRUE(engine->screenshot((dir / (name + "_" + GetParam() + ".png")).string()));
    for (Text* t : engine->sceneRoot()->GetComponentsInChildren<Text>()) {
      // Leaves out empty texts, those faded to under 5% opacity, and the ones printed on cards.
      if (t->plainText().empty() || t->color.a < 0.05f || t->gameObject()->GetComponentInParent<Card>()) continue;
      const std::string where = name + ": " + t->gameObject()->name + " \"" + t->plainText() + "\"";
      const RichLayout& layout = t->layout();
      EXPECT_FALSE(layout.overflowed) << where << ": a word is cut";
      // Half a unit of tolerance absorbs rounding in the measured layout.
      EXPECT_LE(layout.width, t->transform().rect().w + 0.5f) << where << " is too wide";
      EXPECT_LE(layout.height, t->transform().rect().h + 0.5f) << where << " is too tall";
      for (char32_t cp : Utf8::Decode(t->plainText())) {
        // Spaces and control characters such as line breaks need no glyph.
        if (cp > ' ') {
          EXPECT_TRUE(Font::HasGlyph(t->font, cp))
              << where << ": no U+" << std::hex << static_cast<unsigned>(cp) << " in " << t->font;
        }
      }
    }
  }
};

TEST_P(StoreLanguageShots, store_track_and_popups) {
  const auto& names = LocalizationManager::LANGUAGES;
  // The save holds the language as its position in LANGUAGES, so the name is looked up there. An
  // unknown name would give the list's size.
  const int index = static_cast<int>(std::find(names.begin(), names.end(), std::string(GetParam())) - names.begin());
  PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, index);
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  // With tier 2 claimed, 19 stars put the gold reward of tier 3 on the track, so its description
  // is the one pictured.
  PrefsStore::SetInt("stars", 19);
  PrefsStore::SetInt("lastTierClaimed", 2);
  PrefsStore::SetInt("gold", 3000);
  ASSERT_TRUE(load("Menu"));
  // Stops before any picture is taken if the menu did not take up the chosen language.
  ASSERT_EQ(LocalizationManager::Language(), GetParam());
  MenuManager* mm = MenuManager::Find();
  ASSERT_NE(mm, nullptr);
  run(1.5);
  mm->rewardManager->ShowDecsription();
  run(0.3);
  shoot("reward_description");
  mm->rewardManager->HideDescription();
  mm->SwitchScreen(MenuScreens::STORE);
  run(1.5);
  ShopReward* shop = mm->shopReward.get();
  tap(shop->btns[0]->gameObject());
  run(1.2);
  shoot("store_mid_period");
  mm->ShowInfo(2);
  run(0.2);
  shoot("pack_info");
  mm->HideInfo(2);
  // Bought by a direct call; the 3000 gold covers the silver pack's 250.
  mm->buyPack(mm->packSlots[0]->GetComponent<Pack>());
  run(1.3);
  shoot("pack_opening_waiting");
}

std::string languageName(const testing::TestParamInfo<const char*>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Languages, StoreLanguageShots, testing::Values("English", "German", "Russian"), languageName);

}  // namespace
