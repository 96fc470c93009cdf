// Pictures of the match screen at the phone sizes the game supports: the first scripted turn, a
// placement destroying cards, the settings popup, both result popups and the interstitial. Each
// picture is also checked: every shown text fits its box and is drawn by a font that has its
// letters, and the screen's parts stay inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cards/CardLoader.h"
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
#include "support/KnownValues.h"
#include "support/ScreenText.h"
#include "support/TestOutput.h"

using namespace eng;
using namespace matchtest;
namespace fs = std::filesystem;

namespace {

using test::codePoints;
using test::pathOf;

using test::P;
using test::E;

using test::Shot;

bool under(GameObject* o, const char* name) {
  for (GameObject* q = o; q; q = q->parent())
    if (q->name == name) return true;
  return false;
}

using test::shotName;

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
    fs::path file = test::screenshotFile(test::shotFileName("match_" + name, width, height, GetParam().language));
    ASSERT_TRUE(test::writePicture(*engine, file));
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

TEST_P(MatchShots, TheOpponentsEmoteHangsBelowItsAvatarClearOfItsNameAndStars) {
  midMatch();
  GameUIManager* ui = gm->uiManager.get();
  ui->enemyMuted = false;
  ui->playEnemyEmote(GameUIManager::EmoteMood::RANDOM);
  engine->RunSeconds(1.2);  // grown in, holding
  GameObject* bubble = ui->floatingEmoteEnemy.get();
  ASSERT_GT(bubble->transform().localScale.x, 0.95f);
  Rect r = bubble->transform().worldRect();
  for (const char* path : {"GUI/TopBar/EnemyName", "GUI/TopBar/EnemyStars/Icon", "GUI/TopBar/EnemyStars/Count",
                           "GUI/TopBar/EnemyBonus", "GUI/TopBar/EnemyScore"}) {
    Rect o = SceneManager::Find(path)->transform().worldRect();
    bool apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
    EXPECT_TRUE(apart) << "the bubble covers " << path;
  }
  shoot("enemy_emote");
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
                         shotName);

// The turn banner in every language at the tallest phone size: it comes in from beyond the right
// edge, rests centred and whole for its hold, and leaves beyond the left edge.
class BannerShots : public MatchShots {};

TEST_P(BannerShots, TheTurnBannerRestsCentredAndWholeForItsHold) {
  midMatch();
  GameUIManager* ui = gm->uiManager.get();
  GameObject* banner = ui->turnText->gameObject();
  const float W = static_cast<float>(width);
  for (PlayerIndex side : {E, P}) {
    SCOPED_TRACE(side == E ? "opponent's turn" : "player's turn");
    ui->ShowTurnText(side);
    EXPECT_GE(banner->transform().worldRect().x, W - 1) << "it starts beyond the right edge";
    engine->RunSeconds(1.0);  // landed at 0.5 s, leaves at 1.5 s
    Rect r = banner->transform().worldRect();
    EXPECT_NEAR(r.center().x, W / 2, 1) << "centred for its hold";
    const float margin = 0.02f * W;
    EXPECT_GE(r.x, margin);
    EXPECT_LE(r.x + r.w, W - margin);
    const RichLayout& text = ui->turnText->layout();
    EXPECT_FALSE(text.overflowed);
    EXPECT_LE(text.width, ui->turnText->transform().rect().w) << ui->turnText->plainText() << " is cut";
    if (side == E) shoot("banner");
    engine->RunSeconds(1.1);
    EXPECT_LE(banner->transform().worldRect().x + banner->transform().worldRect().w, 1) << "gone beyond the left edge";
  }
}

INSTANTIATE_TEST_SUITE_P(Match, BannerShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{1080, 2400, "German"},
                                           Shot{1080, 2400, "Spanish"}, Shot{1080, 2400, "French"},
                                           Shot{1080, 2400, "Italian"}, Shot{1080, 2400, "Portuguese"},
                                           Shot{1080, 2400, "Russian"}),
                         [](const auto& info) { return std::string(info.param.language); });

// The hand at the narrowest and the smallest phone shapes, with every hand card showing all eight
// numbers: each number plate and each arrow or heal drop lies inside the window clear of its edges,
// no card's arrow or plate lies over another card's number, and the preview card and the player's
// row above stay clear of them too.
class HandShots : public MatchShots {};

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

TEST_P(HandShots, EveryNumberOfEveryHandCardIsWholeAndClearOfTheEdgesAndOfTheOtherCards) {
  midMatch();
  struct Part {
    int card;
    std::string what;
    Rect rect;
    bool number;
  };
  std::vector<Part> parts;
  for (int slot = 0; slot < 3; ++slot) {
    Card* c = handCard(slot);
    ASSERT_NE(c, nullptr);
    // A heal or a hit in every direction: all eight plates and arrows show.
    c->damages = {2, -1, 3, -2, 1, -3, 2, -1};
    c->setIndicatorsGraphics(true);
    c->UpdateDamageValues();
    c->SetIndicatorsVisible(true);
  }
  engine->RunSeconds(0.2);
  for (int slot = 0; slot < 3; ++slot) {
    Card* c = handCard(slot);
    for (int d = 0; d < 8; ++d) {
      GameObject* plate = c->attackIndicatorTexts[d]->gameObject()->parent();
      GameObject* arrow = c->attackIndicatorsImages[d]->gameObject();
      ASSERT_TRUE(plate->activeInHierarchy()) << slot << "/" << d;
      parts.push_back({slot, CardLoader::getDirection(d) + " number", plate->transform().worldRect(), true});
      parts.push_back({slot, CardLoader::getDirection(d) + " arrow", arrow->transform().worldRect(), false});
    }
    parts.push_back({slot, "health", c->healthText->gameObject()->parent()->transform().worldRect(), true});
  }
  const float side = 0.01f * width, bottom = 0.02f * height;
  for (const Part& p : parts) {
    const std::string where = "card " + std::to_string(p.card) + " " + p.what;
    EXPECT_GE(p.rect.x, side) << where << " at the left edge";
    EXPECT_LE(p.rect.x + p.rect.w, width - side) << where << " at the right edge";
    EXPECT_GE(p.rect.y, bottom) << where << " at the bottom edge";
    if (!p.number) continue;
    for (const Part& q : parts) {
      if (q.card == p.card) continue;
      EXPECT_FALSE(overlap(p.rect, q.rect)) << where << " lies under card " << q.card << " " << q.what;
    }
  }
  // Nothing else of the bottom bar sits on a hand card's numbers or arrows.
  for (const char* path : {"GUI/BottomBar/CardPreview/Slot", "GUI/BottomBar/CardPreview/Label",
                           "GUI/BottomBar/PlayerInfo/PlayerBonus", "GUI/BottomBar/PlayerInfo/PlayerScore",
                           "GUI/BottomBar/PlayerInfo/EmoteButton"}) {
    Rect r = SceneManager::Find(path)->transform().worldRect();
    for (const Part& p : parts)
      EXPECT_FALSE(overlap(p.rect, r)) << path << " lies over card " << p.card << " " << p.what;
  }
  shoot("hand");
}

INSTANTIATE_TEST_SUITE_P(Match, HandShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{720, 1280, "English"},
                                           Shot{1080, 1920, "English"}, Shot{1536, 2048, "English"},
                                           Shot{720, 1280, "Russian"}),
                         shotName);

}  // namespace
