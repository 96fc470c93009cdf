// Pictures of the match screen at the phone sizes the game supports: the first scripted turn, a
// placement destroying cards, the settings popup, both result popups and the interstitial. Each
// picture is also checked: every shown text fits its box and is drawn by a font that has its
// letters, and the screen's parts stay inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "match/GameUIManager.h"
#include "match/GameplayTutorial.h"
#include "match/MatchTestSupport.h"
#include "match/MoveCursor.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"
#include "support/ScreenText.h"

using namespace eng;
using namespace matchtest;
namespace fs = std::filesystem;

namespace {

using test::codePoints;
using test::pathOf;

constexpr PlayerIndex P = PlayerIndex::PLAYER;
constexpr PlayerIndex E = PlayerIndex::ENEMY;

struct Shot {
  int w, h;
  const char* language;
};

bool under(GameObject* o, const char* name) {
  for (GameObject* q = o; q; q = q->parent())
    if (q->name == name) return true;
  return false;
}

class MatchShots : public MatchFixture, public ::testing::WithParamInterface<Shot> {
 protected:
  MatchShots() {
    drawFrames = true;
    width = GetParam().w;
    height = GetParam().h;
  }
  void SetUp() override {
    MatchFixture::SetUp();
    // As a player who chose the language in the menu.
    const auto& names = LocalizationManager::LANGUAGES;
    int index = static_cast<int>(std::find(names.begin(), names.end(), std::string(GetParam().language)) - names.begin());
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, index);
    LocalizationManager::SetLanguage(GetParam().language);
  }

  // Writes the picture and checks what a player would call cut off or unreadable.
  void shoot(const std::string& name) {
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    std::string language = GetParam().language;
    fs::path file = dir / ("match_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) +
                           (language == "English" ? "" : "_" + language) + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
    EXPECT_GT(fs::file_size(file), 20000u) << file;
    checkLayout(name);
  }

  void checkLayout(const std::string& shot) {
    Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    auto inside = [&](const Rect& r) {
      return r.x >= window.x - 1 && r.y >= window.y - 1 && r.x + r.w <= window.w + 1 && r.y + r.h <= window.h + 1;
    };
    std::vector<GameObject*> roots{engine->sceneRoot(), engine->persistentRoot()};
    for (GameObject* root : roots) {
      for (Text* t : root->GetComponentsInChildren<Text>()) {
        GameObject* o = t->gameObject();
        if (t->plainText().empty() || t->color.a < 0.05f) continue;
        const std::string where = shot + ": " + pathOf(o) + " \"" + t->plainText() + "\"";
        const RichLayout& layout = t->layout();
        Rect box = t->transform().rect();
        EXPECT_FALSE(layout.overflowed) << where << ": a word is cut";
        EXPECT_LE(layout.width, box.w + 0.5f) << where << " is too wide";
        EXPECT_LE(layout.height, box.h + 0.5f) << where << " is too tall";
        for (char32_t cp : codePoints(t->plainText())) {
          if (cp > U' ') {
            EXPECT_TRUE(Font::HasGlyph(t->font, cp)) << where << ": " << t->font << " has no U+" << std::hex
                                                     << static_cast<unsigned>(cp);
          }
        }
        // Cards fly off the screen when destroyed, and the turn banner slides across it.
        if (under(o, "CardsPile") || under(o, "TurnBanner") || o->GetComponentInParent<Card>()) continue;
        EXPECT_TRUE(inside(o->transform().worldRect())) << where << " leaves the window";
      }
      for (Image* i : root->GetComponentsInChildren<Image>()) {
        GameObject* o = i->gameObject();
        if (i->color.a < 0.05f || o->GetComponentInParent<Card>() || under(o, "CardsPile")) continue;
        // Backdrops and shines are meant to reach past the edges.
        if (o->name == "Background" || o->name == "Dim" || o->name == "WinShine" || o->name == "Shine" ||
            o->name == "Ground" || under(o, "HouseAd"))
          continue;
        EXPECT_TRUE(inside(o->transform().worldRect())) << shot << ": " << pathOf(o) << " leaves the window";
      }
    }
  }

  // A normal match in progress: the player begins, a few cards already lie on the board.
  void midMatch() {
    savePlayedProfile(1350, 24, 2, 0);
    // Goblin heroes that all hit hard forward and to the sides (the deck's bonus is FRENZY).
    PrefsStore::SetString("ownedCards", "02070,02090,02100,02110,02070,02090,02100,02110,02070,02090,02100,02110");
    ASSERT_TRUE(startMatch(P, 3));
    put(0, "0307", E);
    put(6, "0107", P);
    put(8, "0110", P);
  }
};

TEST_P(MatchShots, TheFirstScriptedTurnShowsTheGuideTheGlowingCardAndThePointerHand) {
  ASSERT_TRUE(startFirstMatch());
  ASSERT_TRUE(waitForPlayerTurn(10));
  engine->RunSeconds(1.4);
  ASSERT_TRUE(gm->tutorialManager->moveCursor->gameObject()->activeSelf());
  shoot("first_turn");
}

TEST_P(MatchShots, APlacementDestroyingThreeCards) {
  midMatch();
  for (int i : {1, 3, 5}) put(i, "0100", E);
  drag(0, 4);
  ASSERT_TRUE(runUntil([&] { return gm->board->destroyedCards == 3; }, 1));
  engine->RunSeconds(0.35);
  shoot("destruction");
}

TEST_P(MatchShots, TheSettingsPopup) {
  midMatch();
  tap(SceneManager::Find("GUI/TopBar/Settings"));
  engine->RunSeconds(0.5);
  ASSERT_TRUE(gm->uiManager->settingsPopUp->activeSelf());
  shoot("settings");
}

TEST_P(MatchShots, TheVictoryPopup) {
  midMatch();
  fillBoard({1, 2, 3, 4});
  gm->uiManager->UpdateDeckNum();  // as every placement does
  gm->board->destroyedCards = 4;
  gm->GameOver(false);
  engine->RunSeconds(2.5);
  ASSERT_TRUE(gm->uiManager->winScreen->activeSelf());
  shoot("victory");
}

TEST_P(MatchShots, TheDefeatPopup) {
  midMatch();
  fillBoard({1});
  gm->uiManager->UpdateDeckNum();
  gm->board->destroyedCards = 2;
  gm->GameOver(false);
  engine->RunSeconds(2.5);
  ASSERT_TRUE(gm->uiManager->looseScreen->activeSelf());
  shoot("defeat");
}

TEST_P(MatchShots, TheInterstitialAtTheSecondMatchEnd) {
  midMatch();
  PrefsStore::SetInt("ads_matches", 2);
  fillBoard({1, 2, 3, 4});
  engine->RunSeconds(1);
  gm->GameOver(false);
  engine->RunSeconds(1.2);
  ASSERT_NE(houseAd(), nullptr);
  shoot("interstitial");
}

TEST_P(MatchShots, TheEmoteMenuAndTheDeckBonusExplanation) {
  midMatch();
  GameObject* emoteButton = SceneManager::Find("GUI/BottomBar/PlayerInfo/EmoteButton");
  tap(emoteButton);
  engine->RunSeconds(0.3);
  ASSERT_TRUE(gm->uiManager->emotesPopup->activeSelf());
  shoot("emotes");
  tap(emoteButton);
  tap(SceneManager::Find("GUI/BottomBar/PlayerInfo/PlayerBonus"));
  engine->RunSeconds(0.8);
  ASSERT_FALSE(gm->uiManager->emotesPopup->activeSelf());
  ASSERT_TRUE(gm->uiManager->playerBonusText->activeSelf());
  shoot("bonus");
}

TEST_P(MatchShots, TheLoadingPopupOnTheWayBackToTheMenu) {
  midMatch();
  fillBoard({1, 2, 3, 4});
  gm->GameOver(false);
  engine->RunSeconds(1);
  Ref<GameObject> loading = gm->uiManager->loadingPopup;
  tap(gm->uiManager->winScreen->Find("Panel/Button"));
  ASSERT_TRUE(loading && loading->activeInHierarchy()) << "the menu loads behind the popup";
  shoot("loading");
  gm = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Match, MatchShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{1080, 1920, "English"},
                                           Shot{1536, 2048, "English"}, Shot{1080, 1920, "German"},
                                           Shot{1080, 1920, "Russian"}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                  info.param.language;
                         });

}  // namespace
