// The scripted first match on a fresh save, played through pointer events as a new player would:
// only the pulsing card and the marked tile work, wrong presses and drops change nothing, the guide
// and the pointer hand follow the script, and the end saves the starting collection.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "match/AIController.h"
#include "match/GameUIManager.h"
#include "match/GameplayTutorial.h"
#include "match/MatchTestSupport.h"
#include "match/MoveCursor.h"
#include "platform/Button.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "support/KnownValues.h"

using namespace eng;
using namespace matchtest;

namespace {

using test::P;
using test::E;

// The card the script has the player play in each turn pair, as the fixed deck deals them.
const char* const PLAYED[8] = {"0610", "0601", "0113", "0605", "0608", "0607", "0105", "0114"};

class FirstMatch : public MatchFixture {
 protected:
  GameplayTutorial* tutorial() const { return gm->tutorialManager.get(); }
  GameObject* clown() const { return tutorial()->clown.get(); }
  bool shown(GameObject* o) const { return o && o->activeInHierarchy(); }
  GameObject* cursor() const { return tutorial()->moveCursor->gameObject(); }
  GameObject* marker() const { return tutorial()->highlightImage.get(); }
  bool pulsing(Card* c) const { return tutorial()->pulseCard.get() == c->gameObject(); }

  // The two counters show the cards each side holds on the board (this board has no score tiles),
  // whichever tiles the script has closed. Checked on every frame it is called for.
  bool countersShowTheBoard() {
    int mine = 0, theirs = 0;
    for (int i = 0; i < 9; ++i)
      if (tile(i)->card) (tile(i)->card->owner == P ? mine : theirs) += 1;
    const std::string shown = gm->uiManager->playerDeckNumber->plainText() + " : " +
                              gm->uiManager->enemyDeckNumber->plainText();
    const std::string board = std::to_string(mine) + " : " + std::to_string(theirs);
    if (shown != board && mismatches_++ == 0)
      ADD_FAILURE() << "turn " << gm->turn << ": the counters show " << shown << ", the board holds " << board;
    return shown == board;
  }
  bool waitCheckingCounters(const std::function<bool()>& done, double seconds) {
    return runUntil(
        [&] {
          countersShowTheBoard();
          return done();
        },
        seconds);
  }
  int mismatches_ = 0;

  // A drop that must not place the card: it goes back to its slot and pulses again.
  void expectBackAndPulsing(int slot, Card* card, const std::string& what) {
    EXPECT_EQ(handCard(slot), card) << what;
    EXPECT_EQ(card->gameObject()->parent(), slotObject(slot)) << what;
    EXPECT_TRUE(pulsing(card)) << what;
    EXPECT_EQ(gm->turn % 2, 1) << what << ": still the player's turn";
    EXPECT_TRUE(gm->turnAvailable) << what;
  }
};

TEST_F(FirstMatch, AFreshSavePlaysTheScriptToTheEndAndSavesTheStartingCollection) {
  ASSERT_TRUE(startFirstMatch());
  ASSERT_TRUE(gm->tutorialActive);
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_EQ(gm->ROUND_TIME, 999999);
  EXPECT_FALSE(gm->uiManager->btn_giveUp->IsInteractable());
  EXPECT_EQ(gm->playerOnTurn, E) << "the opponent always begins";
  EXPECT_EQ(handCard(0)->id, "0610");
  EXPECT_EQ(gm->previewCard->card->id, "0607");
  // The profile's own deck sits the match out: no card shows outside a slot.
  for (Card* card : engine->sceneRoot()->GetComponentsInChildren<Card>())
    EXPECT_NE(card->gameObject()->parent()->GetComponentInParent<CardSlot>(), nullptr) << card->id;

  for (int pair = 0; pair < 8; ++pair) {
    SCOPED_TRACE("turn pair " + std::to_string(pair));
    ASSERT_TRUE(waitCheckingCounters([&] { return playerCanPlace(); }, 10));
    ASSERT_EQ(gm->turn / 2, pair);
    if (pair == 0) {
      EXPECT_EQ(tile(1)->owner, static_cast<int>(E));
      EXPECT_EQ(tile(1)->card->id, "0609");
      EXPECT_FALSE(gm->uiManager->timerFill->gameObject()->activeSelf()) << "no countdown in this match";
    }
    int slot = tutorial()->GetAllowedCardIndex(pair);
    int target = tutorial()->playerTurns[pair];
    Card* card = handCard(slot);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->id, PLAYED[pair]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tile(i)->IsBlocked(), i != target) << "tile " << i;

    // The guide for the first three pairs, then not.
    EXPECT_EQ(shown(clown()), pair <= 2);
    if (pair <= 2) {
      GameObject* left = clown()->child(0);
      GameObject* right = clown()->child(1);
      EXPECT_EQ(shown(right), pair == 0);
      EXPECT_EQ(shown(left), pair != 0);
      if (pair > 0) {
        EXPECT_EQ(shown(left->child(0)->child(0)), pair == 1);
        EXPECT_EQ(shown(left->child(0)->child(1)), pair == 2);
      }
    }
    engine->RunSeconds(0.5);
    EXPECT_TRUE(pulsing(card));
    EXPECT_GT(card->transform().localScale.x, 1.05f);
    EXPECT_TRUE(shown(cursor()));
    EXPECT_TRUE(shown(marker()));
    EXPECT_EQ(marker()->parent(), tileObject(target));

    // Presses on the other cards are ignored.
    for (int other = 0; other < 3; ++other) {
      if (other == slot || !handCard(other)) continue;
      Card* o = handCard(other);
      dragTo(other, centre(tileObject(target)));
      EXPECT_EQ(handCard(other), o);
      EXPECT_EQ(tile(target)->card.get(), nullptr);
    }
    // The allowed card dropped beside the board, then on a closed tile, goes back and pulses again.
    if (pair == 0) {
      dragTo(slot, Vec2{540, 150});
      expectBackAndPulsing(slot, card, "dropped off the board");
    }
    if (pair == 1) {
      dragTo(slot, centre(tileObject(8)));
      expectBackAndPulsing(slot, card, "dropped on a closed tile");
    }
    // A press lifts the allowed card above the guide and stops its pulse.
    press(centre(slotObject(slot)));
    EXPECT_FALSE(pulsing(card));
    EXPECT_EQ(card->gameObject()->parent(), cursor()->parent());
    EXPECT_FLOAT_EQ(card->transform().localScale.x, GameManager::DRAG_SCALE);
    release(centre(slotObject(slot)));

    drag(slot, target);
    // A spell acts and leaves the board at once; anything else stays on its tile.
    EXPECT_EQ(tile(target)->card.get(), card->cardType == CardType::SPELL ? nullptr : card);
    EXPECT_EQ(gm->turn, 2 * pair + 2);
    EXPECT_FALSE(shown(cursor()));
    EXPECT_FALSE(shown(marker()));
  }

  ASSERT_TRUE(waitCheckingCounters([&] { return gm->settled(); }, 15));
  EXPECT_EQ(gm->turn, 17) << "the opponent's last scripted card fills the board";
  EXPECT_TRUE(gm->uiManager->winScreen->activeSelf());
  // The result popup's score board says what the board holds.
  EXPECT_EQ(gm->playerScore, 5);
  EXPECT_EQ(gm->enemyScore, 4);
  GameObject* scores = gm->uiManager->scoreScreen.get();
  EXPECT_EQ(scores->Find("PlayerPanel/Value")->GetComponent<Text>()->plainText(), "5");
  EXPECT_EQ(scores->Find("EnemyPanel/Value")->GetComponent<Text>()->plainText(), "4");
  EXPECT_TRUE(countersShowTheBoard());
  EXPECT_EQ(PrefsStore::GetInt("tutorialCompleted", 0), 1);
  EXPECT_EQ(PrefsStore::GetString("ownedCards"), test::STARTING_COLLECTION);
  EXPECT_EQ(PrefsStore::GetInt("stars", -1), 1) << "won 5 to 4";
  EXPECT_EQ(PrefsStore::GetInt("gold", -1), 500 + 100 + gm->board->destroyedCards * 5);
  EXPECT_EQ(PrefsStore::GetInt("ads_matches", 0), 2) << "the first match end shows no ad";
  EXPECT_EQ(houseAd(), nullptr);
}

TEST_F(FirstMatch, PastTheScriptedTurnsAnyCardMayBePlayedOnAnyFreeTile) {
  ASSERT_TRUE(startFirstMatch());
  EXPECT_EQ(tutorial()->GetAllowedCardIndex(8), -1);
  EXPECT_EQ(tutorial()->GetAllowedCardIndex(-1), -1);
  EXPECT_EQ(tutorial()->GetAllowedCardIndex(7), 2);
  ASSERT_TRUE(waitForPlayerTurn(10));
  // As if the match had lasted into turn pair 8: the script has nothing to insist on.
  gm->turn = 17;
  tutorial()->HighlightCard(8);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(tile(i)->IsBlocked());
  Card* card = handCard(1);
  drag(1, 8);
  EXPECT_EQ(tile(8)->card.get(), card);
  EXPECT_EQ(gm->turn, 18);
}

TEST_F(FirstMatch, TappingCardsDoesNotSelectThemAndTheCountdownNeverEnds) {
  ASSERT_TRUE(startFirstMatch());
  ASSERT_TRUE(waitForPlayerTurn(10));
  tap(slotObject(1));
  tap(tileObject(0));
  EXPECT_EQ(tile(0)->card.get(), nullptr) << "not the allowed card";
  engine->RunSeconds(40);
  EXPECT_TRUE(playerCanPlace()) << "still the player's turn";
  EXPECT_EQ(gm->turn, 1);
}

TEST_F(FirstMatch, TheGreyedGiveUpButtonSaysWhyAndDoesNothing) {
  ASSERT_TRUE(startFirstMatch());
  ASSERT_TRUE(waitForPlayerTurn(10));
  tap(SceneManager::Find("GUI/TopBar/Settings"));
  ASSERT_TRUE(gm->uiManager->settingsPopUp->activeSelf());
  GameObject* hint = SceneManager::Find("GUI/SettingsPopup/Panel/Hint");
  EXPECT_EQ(hint->GetComponent<Text>()->plainText(), "You can't give up in your first match.");
  tap(gm->uiManager->btn_giveUp->gameObject());
  EXPECT_TRUE(gm->GameOn);
  EXPECT_FALSE(gm->settled());
}

}  // namespace
