// The end of a match: gold by arena and kills, stars by margin, the skill difference, giving up,
// the tie, the result popups, the interstitial at every second match end (also when the ad fails),
// a second game over that must not settle again, and the way back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "audio/SoundBoard.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/GameUIManager.h"
#include "match/MatchTestSupport.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Tweener.h"
#include "profile/PlayerData.h"
#include "support/KnownValues.h"

using namespace eng;
using namespace matchtest;

namespace {

using test::P;
using test::E;

std::string textOf(GameObject* popup, const std::string& path) {
  GameObject* o = popup ? popup->Find(path) : nullptr;
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->plainText() : "<none>";
}

// One match end, with its starting point and the outcome it must have. The name in `what` becomes
// part of the test's name, so it has to be unique in the suite and made of letters, digits and
// underscores.
struct SettlementCase {
  const char* what;
  int arena;
  std::vector<int> playerTiles;  // every other free tile is the opponent's
  std::vector<int> blocked;      // tiles closed before the board fills
  int kills;
  bool giveUp;
  int skillBefore;
  // Expected.
  bool won;
  // Gold and stars are the amounts added to the 1000 gold and 10 stars each case starts with,
  // while the skill is the stored value itself. In the cases a win adds 3 to the skill (5 to 8)
  // and a defeat takes 2 off (5 to 3), but the defeat that starts from 0 is expected to end at 1.
  int gold;
  int stars;
  int skillAfter;
};

// Each case gets a fixture, and so a match, of its own; nothing carries over from one case to the
// next.
class Settlement : public MatchFixture, public ::testing::WithParamInterface<SettlementCase> {};

TEST_P(Settlement, GoldStarsAndSkillFollowTheArenaTheKillsAndTheMargin) {
  const SettlementCase& c = GetParam();
  savePlayedProfile(1000, 10, c.skillBefore, c.arena);
  ASSERT_TRUE(startMatch(P));
  // Tiles are closed before the board is filled, because fillBoard gives the remaining free tiles
  // to the opponent. With tile 8 closed and 0 to 3 the player's, the opponent gets 4 to 7 and the
  // match ends 4 to 4.
  for (int b : c.blocked) gm->board->BlockTile(tile(b));
  fillBoard(c.playerTiles);
  // The kill count is written in after the cards are placed, so the payout rests on the case's
  // number and not on anything that happened while the board was filled.
  gm->board->destroyedCards = c.kills;
  LogCapture log;
  if (c.giveUp) {
    gm->uiManager->LoadMenu();  // what the settings popup's give-up button calls
  } else {
    engine->RunSeconds(0.1);
    gm->GameOver(false);
  }
  // No frame has run since the match was ended, so this also requires the settlement to happen
  // inside the call when no interstitial is due.
  ASSERT_TRUE(gm->settled());
  EXPECT_EQ(PrefsStore::GetInt("gold", 0) - 1000, c.gold);
  EXPECT_EQ(PrefsStore::GetInt("stars", 0) - 10, c.stars);
  // The fallback of -99 is a value that no case expects, so a skill that was never saved fails
  // here instead of passing as 0.
  EXPECT_EQ(PrefsStore::GetInt("skillDiff", -99), c.skillAfter);
  // The price of a kill rises by 5 with each arena: 5 on arena 0, 15 on arena 2, 50 on arena 9.
  // Kills are paid in a defeat too, so 4 kills on arena 2 bring 60 even when the match is lost.
  int perKill = c.arena * 5 + 5;
  EXPECT_TRUE(log.contains("You destroyed " + std::to_string(c.kills) + ", bonus for each kill is " + std::to_string(perKill)));

  GameUIManager* ui = gm->uiManager.get();
  GameObject* popup = (c.won ? ui->winScreen : ui->looseScreen).get();
  GameObject* other = (c.won ? ui->looseScreen : ui->winScreen).get();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  engine->RunSeconds(1);
  // The base gold is the win reward without the kills: 560 in all on arena 2 less 4 * 15 leaves
  // 500. A defeat shows 0 here, and what its kills earned stands in the extra reward below.
  EXPECT_EQ(textOf(popup, "Panel/BaseGold"), std::to_string(c.won ? c.gold - c.kills * perKill : 0));
  // Read as "4 cards destroyed" above the gold they pay.
  EXPECT_EQ(textOf(popup, "Panel/ExtraReward/VariableGold"),
            std::to_string(c.kills) + (c.kills == 1 ? " card destroyed" : " cards destroyed"));
  EXPECT_EQ(textOf(popup, "Panel/ExtraReward/FixedGold"), std::to_string(c.kills * perKill));
  // There is one group for each possible number of stars, not one object for each star: a win by
  // two stars turns on the second group alone, and a defeat turns on none.
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(ui->starsGroups[s - 1]->activeSelf(), c.won && s == c.stars) << s << " stars";
  EXPECT_TRUE(ui->scoreScreen->activeSelf());
  // The score is reached by position, as the first child of the second child, so reordering the
  // children of the score screen breaks this line even if the screen still looks right.
  EXPECT_EQ(ui->scoreScreen->child(1)->child(0)->GetComponent<Text>()->plainText(), std::to_string(gm->playerScore));
}

// To add a case, work out the gold as base plus kills * (arena * 5 + 5). The bases used here are
// 100 on arena 0, 500 on arena 2 and 2500 on arena 9, and a defeat has none.
INSTANTIATE_TEST_SUITE_P(
    Match, Settlement,
    ::testing::Values(
        SettlementCase{"defeat_on_arena_2_with_4_kills", 2, {0, 1, 2, 3}, {}, 4, false, 5, false, 60, 0, 3},
        SettlementCase{"victory_on_arena_2_with_4_kills", 2, {0, 1, 2, 3, 4}, {}, 4, false, 5, true, 560, 1, 8},
        SettlementCase{"victory_on_arena_0_by_3", 0, {0, 1, 2, 3, 4, 5}, {}, 0, false, 0, true, 100, 2, 3},
        SettlementCase{"victory_on_arena_0_by_5", 0, {0, 1, 2, 3, 4, 5, 6}, {}, 1, false, 0, true, 105, 3, 3},
        // Arena 9: x2 on 1, 3, 5, 7 and x3 in the centre; the corners are closed. 7 against 4.
        SettlementCase{"victory_on_arena_9_with_3_kills", 9, {1, 3, 4}, {}, 3, false, 0, true, 2650, 2, 3},
        SettlementCase{"defeat_on_arena_9", 9, {1}, {}, 0, false, 4, false, 0, 0, 2},
        SettlementCase{"giving_up_while_ahead_still_pays_the_kills", 4, {0, 1, 2, 3, 4, 5, 6, 7}, {}, 2, true, 0, false,
                       50, 0, 1},
        SettlementCase{"a_tied_full_board_is_a_defeat", 0, {0, 1, 2, 3}, {8}, 0, false, 2, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// A board position and the stars it is worth. Unlike in SettlementCase, tiles listed for neither
// side stay empty.
struct StarsCase {
  const char* what;
  int arena;
  std::vector<int> player, enemy;
  int stars;
};

class RewardStars : public MatchFixture, public ::testing::WithParamInterface<StarsCase> {};

// The stars are asked for directly, without ending the match, so the board need not be full. Both
// sides place the same card, which leaves the tiles as the difference: on arena 1 the tiles 1 and
// 3 count double, so two cards there against one on tile 0 make 4 to 1, a margin of 3 and two
// stars.
TEST_P(RewardStars, TheMarginOfTheCardsOnTheBoardGivesTheStars) {
  const StarsCase& c = GetParam();
  savePlayedProfile(1000, 10, 0, c.arena);
  ASSERT_TRUE(startMatch(P));
  for (int i : c.player) put(i, "0102", P);
  for (int i : c.enemy) put(i, "0102", E);
  EXPECT_EQ(gm->getRewardStars(), c.stars);
}

// Margins of 1, 3 and 5 give one, two and three stars. The two cases in which the opponent has no
// card both expect three, although one of them has a margin of just 2.
INSTANTIATE_TEST_SUITE_P(
    Match, RewardStars,
    ::testing::Values(StarsCase{"margin_1", 0, {0, 1, 2}, {3, 4}, 1},
                      StarsCase{"margin_2_from_one_doubled_tile", 1, {1}, {}, 3},
                      StarsCase{"margin_3", 0, {0, 1, 2, 3, 4, 5}, {6, 7, 8}, 2},
                      StarsCase{"margin_3_from_4_against_1", 1, {1, 3}, {0}, 2},
                      StarsCase{"margin_5", 0, {0, 1, 2, 3, 4, 5, 6}, {7, 8}, 3},
                      StarsCase{"the_whole_board", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 3}),
    [](const auto& info) { return std::string(info.param.what); });

// For tests that end the match themselves and look at what happens around the settlement.
class MatchEnd : public MatchFixture {
 protected:
  // A match that ends with a full board the player wins 5 to 4.
  void playToAWin() {
    // A failed ASSERT in this helper leaves the helper alone and the calling test runs on. The
    // helper starts a new match but does not touch the saved profile, so repeated calls add up in
    // the same store.
    ASSERT_TRUE(startMatch(P));
    fillBoard({0, 1, 2, 3, 4});
    engine->RunSeconds(1);  // the interstitial has loaded by the time a match ends
    gm->GameOver(false);
  }
};

TEST_F(MatchEnd, EverySecondMatchEndShowsTheInterstitialFirstAndSettlesWhenItCloses) {
  savePlayedProfile(1000, 10);
  // Without a saved counter the count starts at 1. The match ends then see 1, 2 and 3, and the
  // even one is due an ad.
  PrefsStore::DeleteKey("ads_matches");
  for (int match = 1; match <= 3; ++match) {
    SCOPED_TRACE("match end " + std::to_string(match));
    LogCapture log;
    playToAWin();
    int gold = PrefsStore::GetInt("gold", 0);
    // The counter has already moved on here, even at the second match end, where the ad is still
    // open and nothing has been paid yet.
    EXPECT_EQ(PrefsStore::GetInt("ads_matches", 0), match + 1);
    EXPECT_TRUE(log.contains("Matches played: " + std::to_string(match)));
    // At an odd count the settlement is done by the time GameOver returns, and no ad is on screen.
    if (match % 2 == 1) {
      EXPECT_TRUE(log.contains("Dont show ad"));
      EXPECT_TRUE(gm->settled());
      EXPECT_EQ(houseAd(), nullptr);
      continue;
    }
    EXPECT_TRUE(log.contains("Show ad"));
    EXPECT_FALSE(gm->settled()) << "the settlement waits for the ad";
    EXPECT_FALSE(gm->uiManager->winScreen->activeSelf());
    // This gold was read while the ad was still open, so it must not contain this match's reward
    // yet; the 100 may arrive only through closing the ad.
    int before = gold;
    ASSERT_TRUE(closeInterstitial());
    EXPECT_TRUE(gm->settled());
    EXPECT_TRUE(gm->uiManager->winScreen->activeSelf());
    EXPECT_EQ(PrefsStore::GetInt("gold", 0), before + 100);
  }
}

// Saved values the game never writes (hand-typed, damaged) are brought into range before they are
// paid: an arena outside 0..9 is paid as the nearest one, and no sum wraps past the integer limit.
TEST_F(MatchEnd, SavedValuesOutOfRangeAreSettledWithinTheirRange) {
  // The saved values a match starts from, followed by what the store must hold once it is settled.
  // The match counters are odd, the integer limit included, so that no interstitial delays the
  // settlement.
  struct Case {
    const char* name;
    int gold, stars, skillDiff, arena, adsMatches;
    int goldAfter, starsAfter, skillDiffAfter;
  };
  // A sum that would pass one of these limits must stop exactly at it: gold saved at the integer
  // limit ends at MAX_GOLD, although a win with two kills is added.
  const int MG = PlayerData::MAX_GOLD, MS = PlayerData::MAX_STARS, MD = PlayerData::MAX_SKILL_DIFFERENCE;
  const Case cases[] = {
      {"arena 99 pays as arena 9", 1000, 10, 0, 99, 1, 1000 + 2500 + 2 * 50, 13, 3},
      {"arena -7 pays as arena 0", 1000, 10, 0, -7, 1, 1000 + 100 + 2 * 5, 13, 3},
      {"gold at the integer limit", INT_MAX, 10, 0, 2, 1, MG, 13, 3},
      {"stars and skill at the integer limit", 1000, INT_MAX, INT_MAX, 0, 1, 1000 + 100 + 2 * 5, MS, MD},
      {"match counter at the integer limit", 1000, 10, 0, 0, INT_MAX, 1000 + 100 + 2 * 5, 13, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is emptied for each case, since the previous one leaves its own gold, stars and
    // counter behind.
    PrefsStore::DeleteAll();
    savePlayedProfile(c.gold, c.stars, c.skillDiff, c.arena);
    PrefsStore::SetInt("ads_matches", c.adsMatches);
    // Capturing starts before the match does, so that a range warning is caught whether it is
    // logged while the profile is read or at the settlement.
    LogCapture log;
    ASSERT_TRUE(startMatch(P));
    fillBoard({0, 1, 2, 3, 4, 5, 6});  // a win by 5: three stars
    gm->board->destroyedCards = 2;
    gm->GameOver(false);
    ASSERT_TRUE(runUntil([&] { return gm->settled(); }, 5)) << "the counter is odd: no ad";
    EXPECT_EQ(PrefsStore::GetInt("gold"), c.goldAfter);
    EXPECT_EQ(PrefsStore::GetInt("stars"), c.starsAfter);
    EXPECT_EQ(PrefsStore::GetInt("skillDiff"), c.skillDiffAfter);
    int counter = PrefsStore::GetInt("ads_matches");
    // The counter must have moved on without wrapping round to a negative number. The upper bound
    // leaves room for a counter cut to MAX_MATCHES and then raised by one for this match.
    EXPECT_GT(counter, 1);
    EXPECT_LE(counter, GameManager::MAX_MATCHES + 1);
    EXPECT_TRUE(log.containsSubstring("Saved \"")) << "brought into range with a warning";
  }
}

TEST_F(MatchEnd, AnAdThatCannotBeLoadedOrShownStillLeadsToTheSettlement) {
  for (auto mode : {LocalAdService::FailureMode::Load, LocalAdService::FailureMode::Show,
                    LocalAdService::FailureMode::Init}) {
    SCOPED_TRACE(static_cast<int>(mode));
    PrefsStore::DeleteAll();
    // The failure mode is set before the service is installed and before the match starts, because
    // the ad is loaded ahead of the match end and a later change could miss that load.
    ads = std::make_shared<LocalAdService>(false);
    ads->SetFailureMode(mode);
    AdService::SetInstance(ads);
    savePlayedProfile(1000, 10);
    // An even counter makes this match end due an ad; with an odd one the failing service would
    // not be asked and the test would prove nothing.
    PrefsStore::SetInt("ads_matches", 2);
    LogCapture log;
    playToAWin();
    // The failure may be reported some frames later, so the test waits for the settlement instead
    // of expecting it at once.
    ASSERT_TRUE(runUntil([&] { return gm->settled(); }, 5));
    EXPECT_TRUE(log.containsSubstring("Error showing Ad Unit Interstitial_Android"));
    EXPECT_TRUE(gm->uiManager->winScreen->activeSelf());
    EXPECT_EQ(PrefsStore::GetInt("gold", 0), 1100);
    // A failed ad still counts as a match end, so the next one sees 3 and is not due an ad.
    EXPECT_EQ(PrefsStore::GetInt("ads_matches", 0), 3);
    EXPECT_EQ(houseAd(), nullptr);
  }
}

// The board is full and the player leads 5 to 4, so a second settlement would show up as a win on
// top of the defeat. One give-up with 2 kills on arena 0 makes 1000 + 2 * 5 = 1010 gold, skill 4 -
// 2 = 2 and no star; a win paid as well would add another 100.
TEST_F(MatchEnd, ASecondGameOverInTheSameMatchDoesNotSettleAgain) {
  savePlayedProfile(1000, 10, 4);
  ASSERT_TRUE(startMatch(P));
  fillBoard({0, 1, 2, 3, 4});
  gm->board->destroyedCards = 2;
  LogCapture log;
  gm->uiManager->LoadMenu();  // gives up
  gm->GameOver(false);        // and a turn start finds the board full
  gm->GameOver(true);
  int overs = 0;
  // Each line equal to the text adds one, so a second pass through the game over shows even if it
  // changed no saved value.
  for (auto& l : log.lines()) overs += l.text == "GAME OVER";
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 1010);
  EXPECT_EQ(PrefsStore::GetInt("ads_matches", 0), 2);
  EXPECT_EQ(PrefsStore::GetInt("skillDiff", 0), 2);
  EXPECT_EQ(PrefsStore::GetInt("stars", 0), 10);
  EXPECT_TRUE(gm->uiManager->looseScreen->activeSelf());
  EXPECT_FALSE(gm->uiManager->winScreen->activeSelf());
}

TEST_F(MatchEnd, GivingUpFromTheSettingsPopupWhileTheOpponentThinksLeavesTheBoardAsItIs) {
  savePlayedProfile(1000, 10);
  ASSERT_TRUE(startMatch(P));
  drag(0, 4);
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 3));
  // The move must be pending at this point; without it, a quiet board afterwards would say nothing
  // about giving up during the opponent's thinking.
  ASSERT_TRUE(gm->enemy->IsThinking());
  tap(SceneManager::Find("GUI/TopBar/Settings"));
  ASSERT_TRUE(gm->uiManager->settingsPopUp->activeSelf());
  tap(gm->uiManager->btn_giveUp->gameObject());
  EXPECT_FALSE(gm->uiManager->settingsPopUp->activeSelf());
  ASSERT_TRUE(gm->settled());
  EXPECT_TRUE(gm->uiManager->looseScreen->activeSelf());
  // Turn and deck are noted after the settlement, and the log is captured from here on, so the
  // checks below see just what happens once the match is over.
  int turn = gm->turn;
  const size_t deck = gm->enemyDeck->cards.size();
  LogCapture log;
  engine->RunSeconds(8);
  EXPECT_EQ(gm->turn, turn) << "no move after the match has ended";
  EXPECT_EQ(gm->enemyDeck->cards.size(), deck) << "the opponent drew a card for a move it did not make";
  // The spelling is that of the log line itself and has to match it, or this check would pass
  // whatever the opponent did.
  EXPECT_FALSE(log.contains("PALCE CARD 0") || log.contains("PALCE CARD 1") || log.contains("PALCE CARD 2"));
  int cards = 0;
  for (int i = 0; i < 9; ++i) cards += tile(i)->card ? 1 : 0;
  // The one card is the player's own, dragged to tile 4 at the start.
  EXPECT_EQ(cards, 1);
  EXPECT_FALSE(gm->turnAvailable);
}

TEST_F(MatchEnd, AMatchEndingAtThePlayersTurnStartEndsThereAndNothingOfItActsAfterwards) {
  savePlayedProfile(1000, 10);
  ASSERT_TRUE(startMatch(E));
  ASSERT_TRUE(gm->enemy->IsThinking());
  // The opponent's plague would heal its hurt card when the player's turn starts; its last card
  // fills the board, so that turn start ends the match instead.
  gm->enemyDeck->activeBonus = Deck::BonusName::PLAGUE;
  // The opponent is unmuted so that its silence at the end comes from the match being over and not
  // from the mute setting.
  gm->uiManager->enemyMuted = false;
  // Tiles 1 to 4 go to the player and 5 to 8 to the opponent, leaving tile 0 as the one place for
  // the opponent's move. The high hp keeps all eight standing through that move; a card that fell
  // would free a tile and the match would go on.
  for (int i = 1; i < 9; ++i) put(i, "0102", i < 5 ? P : E)->hp = 50;  // none of them falls
  Card* hurt = tile(8)->card.get();
  hurt->damageTaken = 2;
  ASSERT_TRUE(runUntil([&] { return gm->settled(); }, 10));
  EXPECT_EQ(tile(0)->owner, static_cast<int>(E)) << "the opponent played the last tile";
  EXPECT_EQ(hurt->damageTaken, 2) << "no plague heal under the result popup";
  EXPECT_FALSE(gm->turnAvailable);

  // The result sound is the last one of the match, and the opponent stays quiet from then on.
  gm->uiManager->playEnemyEmote(GameUIManager::EmoteMood::RANDOM);
  engine->RunSeconds(8);
  std::vector<SoundEffect> sounds = SoundBoard::requestedEffects();
  auto result = std::find_if(sounds.begin(), sounds.end(), [](SoundEffect e) {
    return e == SoundEffect::BATTLE_WIN || e == SoundEffect::BATTLE_LOSE;
  });
  // This has to stop the test when no result sound was requested, because the next line steps past
  // the iterator. Either sound will do, as the test does not fix who wins.
  ASSERT_NE(result, sounds.end());
  EXPECT_EQ(result + 1, sounds.end()) << "a sound played after the result";
  EXPECT_FALSE(Tweener::IsTweening(gm->uiManager->floatingEmoteEnemy.get())) << "an emote after the end";
  EXPECT_FALSE(Tweener::IsTweening(gm->uiManager->turnText->gameObject())) << "a turn banner after the end";
}

TEST_F(MatchEnd, TheContinueButtonLoadsTheMenuWithTheLoadingPopup) {
  savePlayedProfile(1000, 10);
  playToAWin();
  GameObject* button = gm->uiManager->winScreen->Find("Panel/Button");
  tap(button);
  // A button that stayed active would let a second tap ask for the menu again while it is loading.
  EXPECT_FALSE(button->GetComponent<Button>()->IsInteractable());
  GameObject* loading = gm->uiManager->loadingPopup.get();
  EXPECT_TRUE(loading->activeSelf());
  // The pointers into the match scene are used before this wait and not after it; the last check
  // reads the saved gold, which the change of scene must leave at 1100.
  ASSERT_TRUE(runUntil([] { return SceneManager::activeSceneName() == "Menu"; }, 10));
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 1100);
}

}  // namespace
