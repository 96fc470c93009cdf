// The turn cycle of a normal match driven through the real scene: the coin flip, the countdown
// running out, tap and drag placement by pointer events, the pause and the opponent's thinking on
// the simulated clock, the plague heal at turn starts, and saved decks the game did not write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "audio/SoundBoard.h"
#include "platform/AudioPlayer.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/GameUIManager.h"
#include "match/MatchSimulator.h"
#include "match/MatchTestSupport.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "support/KnownValues.h"

using namespace eng;
using namespace matchtest;
namespace fs = std::filesystem;

namespace {

using test::P;
using test::E;

// A tile counts only when it holds a card and its owner matches; the owner is kept on the tile as
// an int, so the side is cast before comparing.
int cardsOnBoard(GameManager* gm, PlayerIndex side) {
  int n = 0;
  for (auto& t : gm->board->tiles)
    if (t->card && t->owner == static_cast<int>(side)) ++n;
  return n;
}

// How wide an object shows on the screen, in window pixels.
float shownWidth(GameObject* o) { return o->transform().rect().w * std::fabs(o->transform().lossyScale().x); }

class MatchFlow : public MatchFixture {
 protected:
  std::string bannerText() const { return gm->uiManager->turnText->plainText(); }
  // Counts the requests logged so far, so a test that wants the sounds of one step calls
  // ClearEffectHistory just before it.
  int count(SoundEffect e) const {
    int n = 0;
    for (auto& r : SoundBoard::effectRequests())
      if (r.effect == e) ++n;
    return n;
  }
};

// Sixteen fixed seeds each load a match on a fresh profile. An even coin gives about 8 starts a
// side; asking for 4 leaves slack but still fails a coin that favours one side heavily.
TEST_F(MatchFlow, TheCoinGivesEachSideTheFirstTurnAndTheBannerNamesIt) {
  std::map<PlayerIndex, int> firsts;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    savePlayedProfile();
    ASSERT_TRUE(loadMatch(seed));
    PlayerIndex first = gm->playerOnTurn;
    ++firsts[first];
    EXPECT_TRUE(gm->GameOn);
    EXPECT_TRUE(gm->timeIsRunnig) << "the banner starts the countdown";
    // turnAvailable is the player's right to place, not a sign that somebody is on turn, so it
    // must be false when the opponent begins.
    EXPECT_EQ(gm->turnAvailable, first == P) << seed;
    EXPECT_EQ(bannerText(), first == P ? " Your turn" : " Opponent's turn") << seed;
    EXPECT_EQ(gm->enemy->IsThinking(), first == E) << seed;
    for (int s = 0; s < 3; ++s) EXPECT_NE(handCard(s), nullptr) << "three cards dealt";
    EXPECT_NE(gm->previewCard->card.get(), nullptr) << "and the preview card";
  }
  EXPECT_GE(firsts[P], 4);
  EXPECT_GE(firsts[E], 4);
}

TEST_F(MatchFlow, TheCountdownRunsOutAfter1450StepsAndTheOpponentMovesWithoutAPlacement) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  // The step numbers below are written out as literals, so a changed round length stops the test
  // here. At 50 steps a second, 1450 steps are 29 s.
  ASSERT_EQ(gm->ROUND_TIME * GameManager::FIXED_STEPS_PER_SECOND, 1450);
  // Some steps may have been counted down before startMatch returns. They are taken off again to
  // find the step the countdown began at: with 1440 remaining, it began 10 steps ago.
  int64_t startStep = Time::fixedStepCount() - (1450 - gm->timeRemaining);
  Card* held = handCard(1);
  press(centre(slotObject(1)));  // the player still holds a card when the time is up
  ASSERT_EQ(gm->hoveringSlot.get(), gm->handSlots[1].get());

  // 725 is half of 1450, so the bar should stand at half its width. The condition is an equality,
  // so it has to be checked between every two fixed steps or the moment is missed.
  ASSERT_TRUE(runUntil([&] { return Time::fixedStepCount() - startStep == 725; }));
  EXPECT_NEAR(gm->uiManager->timeBar->transform().localScale.x, 0.5f, 0.01f);
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 20));
  EXPECT_EQ(Time::fixedStepCount() - startStep, 1451) << "1450 steps counted down, the next one passes the turn";
  // The turn number counts placements, not changes of side: it is still 0 after the player's time
  // ran out and becomes 1 with the opponent's card.
  EXPECT_EQ(gm->turn, 0);
  EXPECT_EQ(cardsOnBoard(gm, P), 0);
  EXPECT_FALSE(gm->turnAvailable);
  EXPECT_EQ(gm->hoveringSlot.get(), nullptr) << "the held card is let go";
  EXPECT_EQ(handCard(1), held);
  EXPECT_FLOAT_EQ(held->transform().localScale.x, 1.0f);
  EXPECT_EQ(gm->timeRemaining, 1450);

  // Taken in the frame the turn passes. Without a placement there is no two-second pause in
  // between, so the whole wait is the opponent's thinking.
  double passed = Time::time();
  ASSERT_TRUE(runUntil([&] { return gm->turn == 1; }, 10));
  EXPECT_NEAR(Time::time() - passed, 3.0, 0.05) << "the opponent thinks 3 s";
  EXPECT_EQ(cardsOnBoard(gm, E), 1);
  // In the frame it lands, the opponent's card is fitted to its tile (not shown at its own size).
  for (auto& t : gm->board->tiles)
    if (Card* c = t->card.get(); c && t->owner == static_cast<int>(E)) {
      GameObject* background = c->gameObject()->Find("Body/Background");
      ASSERT_NE(background, nullptr);
      EXPECT_LE(shownWidth(background), shownWidth(c->gameObject()) + 1.0f);
    }
  // The pointer has been down since before the time ran out. Letting it go now must not place the
  // card, which the unchanged turn number below confirms.
  release(centre(slotObject(1)));
  ASSERT_TRUE(waitForPlayerTurn(5));
  EXPECT_EQ(gm->turn, 1);
}

// The drag is never released before the time is up, so the placement on the tile has to come from
// the countdown itself.
TEST_F(MatchFlow, ACardHeldOverAFreeTileWhenTheTimeRunsOutIsPlacedAndTheOpponentMovesOnce) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  Vec2 from = centre(slotObject(0)), to = centre(tileObject(4));
  press(from);
  moveTo((from + to) * 0.5f);
  moveTo(to);
  // The game must already know which tile the held card is over, because no release will tell it
  // before the time is up.
  ASSERT_EQ(gm->curr_tile.get(), tile(4));
  ASSERT_TRUE(runUntil([&] { return gm->turn == 1; }, 31));
  EXPECT_EQ(tile(4)->owner, static_cast<int>(P));
  ASSERT_TRUE(runUntil([&] { return gm->turn >= 2; }, 10));
  // A second opponent move would need the 2 s pause and 3 s of thinking, so it would show within 6
  // s. The wait also stays far below the player's own 29 s, which would pass the turn again.
  engine->RunSeconds(6);
  EXPECT_EQ(gm->turn, 2) << "one opponent move for the one turn";
  EXPECT_EQ(cardsOnBoard(gm, E), 1);
  EXPECT_TRUE(playerCanPlace());
  release(to);
}

// Selection is followed from one slot to another and then to a tile: a second tap on the hand
// replaces the first choice, and the placement clears it.
TEST_F(MatchFlow, ATapOnAHandCardSelectsAndHighlightsItAndATapOnAFreeTilePlacesIt) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  tap(slotObject(2));
  // The scale is compared only after a fifth of a second, which gives the highlight time to reach
  // its target.
  engine->RunSeconds(0.2);
  EXPECT_EQ(gm->selectedSlot.get(), gm->handSlots[2].get());
  EXPECT_NEAR(slotObject(2)->transform().localScale.x, CardSlot::TARGET_SCALE, 0.01f) << "the choice shows";
  tap(slotObject(0));
  engine->RunSeconds(0.2);
  EXPECT_EQ(gm->selectedSlot.get(), gm->handSlots[0].get());
  EXPECT_NEAR(slotObject(0)->transform().localScale.x, CardSlot::TARGET_SCALE, 0.01f);
  EXPECT_NEAR(slotObject(2)->transform().localScale.x, 1.0f, 0.01f) << "the earlier choice is let go";

  Card* chosen = handCard(0);
  tap(tileObject(6));
  EXPECT_EQ(tile(6)->card.get(), chosen);
  EXPECT_EQ(tile(6)->owner, static_cast<int>(P));
  EXPECT_EQ(handCard(0), nullptr);
  EXPECT_EQ(gm->selectedSlot.get(), nullptr);
  EXPECT_FALSE(gm->turnAvailable);
  EXPECT_FALSE(gm->timeIsRunnig) << "a placement stops the countdown";
  EXPECT_EQ(gm->turn, 1);
  EXPECT_NEAR(slotObject(0)->transform().localScale.x, 1.0f, 0.01f);

  // The turn is over: further taps change nothing.
  tap(slotObject(1));
  // With slot 1 tapped just before, this tap would place a card if the game still accepted input,
  // and the turn number would go to 2.
  tap(tileObject(7));
  EXPECT_EQ(tile(7)->card.get(), nullptr);
  EXPECT_EQ(gm->turn, 1);
}

TEST_F(MatchFlow, ADragFromAHandSlotOntoAFreeTilePlacesTheCardAndTheHandRefillsAtTheNextTurn) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  // Both cards are remembered as pointers before the drag, so the checks below follow these very
  // cards and not just any card in the same place.
  Card* preview = gm->previewCard->card.get();
  Card* dragged = handCard(1);
  Vec2 from = centre(slotObject(1)), to = centre(tileObject(3));
  press(from);
  // The press alone brings the card to its drag size, before the pointer has moved.
  EXPECT_FLOAT_EQ(dragged->transform().localScale.x, GameManager::DRAG_SCALE);
  moveTo((from + to) * 0.5f);
  moveTo(to);
  engine->Frame(false);
  EXPECT_NEAR(dragged->transform().position().x, to.x, 1.0f) << "the card follows the finger";
  EXPECT_NEAR(dragged->transform().position().y, to.y, 1.0f);
  release(to);
  EXPECT_EQ(tile(3)->card.get(), dragged);
  EXPECT_EQ(handCard(1), nullptr);
  EXPECT_EQ(gm->hoveringSlot.get(), nullptr);
  EXPECT_EQ(gm->turn, 1);

  // At the opponent's turn start the preview card moves into the empty place and a new one is drawn.
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 3));
  EXPECT_EQ(handCard(1), preview);
  EXPECT_NE(gm->previewCard->card.get(), nullptr);
  EXPECT_NE(gm->previewCard->card.get(), preview);
  // In the frame it is dealt, the new card already fits its place (not shown at its own size).
  GameObject* background = gm->previewCard->card->gameObject()->Find("Body/Background");
  ASSERT_NE(background, nullptr);
  // The width is compared in window pixels with all parent scales applied, so it does not matter
  // which object in the hierarchy does the fitting.
  EXPECT_NEAR(shownWidth(background), shownWidth(gm->previewCard->gameObject()), 1.0f);
}

// All the cases run in one match from the same slot, so each refused drag must leave the hand and
// the turn fit for the next one.
TEST_F(MatchFlow, DragsThatEndOffTheBoardOrOnATakenTileLeaveTheCardInItsSlot) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  Card* opponents = put(4, "0102", E);
  struct Case {
    const char* what;
    // A function instead of a point, so the position is worked out when its case runs and not when
    // the table is built.
    std::function<Vec2()> where;
  };
  std::vector<Case> cases = {
      {"off the board", [&] { return Vec2{540, 1960}; }},
      {"onto a taken tile", [&] { return centre(tileObject(4)); }},
      {"back onto the hand", [&] { return centre(slotObject(2)); }},
  };
  for (auto& c : cases) {
    Card* card = handCard(0);
    dragTo(0, c.where());
    EXPECT_EQ(handCard(0), card) << c.what;
    // Finding the card in the slot's record is not enough: its object must hang under the slot
    // object again as well.
    EXPECT_EQ(card->gameObject()->parent(), slotObject(0)) << c.what;
    EXPECT_FLOAT_EQ(card->transform().localScale.x, 1.0f) << c.what;
    EXPECT_EQ(gm->turn, 0) << c.what;
    EXPECT_TRUE(gm->turnAvailable) << c.what;
  }
  EXPECT_EQ(tile(4)->card.get(), opponents);
}

// The times are all measured from the placement: the opponent's turn starts at 2 s, its card lands
// at 5 s after 3 s of thinking, and the player may place again at 7 s after another 2 s pause. The
// tolerance of 0.04 s is two fixed steps.
TEST_F(MatchFlow, APlacementPausesTwoSecondsAndTheOpponentThinksThreeOnTheGameClock) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  drag(0, 0);
  double placed = Time::time();
  ASSERT_EQ(gm->turn, 1);
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 5));
  EXPECT_NEAR(Time::time() - placed, 2.0, 0.04);
  EXPECT_TRUE(gm->enemy->IsThinking());
  ASSERT_TRUE(runUntil([&] { return gm->turn == 2; }, 6));
  EXPECT_NEAR(Time::time() - placed, 5.0, 0.04);
  ASSERT_TRUE(runUntil([&] { return gm->turnAvailable; }, 5));
  EXPECT_NEAR(Time::time() - placed, 7.0, 0.04);
  EXPECT_EQ(gm->playerOnTurn, P);
  EXPECT_EQ(gm->timeRemaining, 1450);
  EXPECT_EQ(bannerText(), " Your turn");
  // A press while the opponent thinks only flashes the notice.
  int free = 0;
  while (tile(free)->card) ++free;
  // The opponent picked its own tile, so the first free one is searched for instead of naming a
  // number. With two cards placed so far, the search finds one.
  drag(1, free);
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 5));
  Text* notice = gm->uiManager->oponentsTurnText.get();
  Card* kept = handCard(2);
  press(centre(slotObject(2)));
  // Half a second is well inside the 3 s of thinking, so the notice is read while it is still the
  // opponent's turn.
  engine->RunSeconds(0.5);
  EXPECT_GT(notice->color.a, 0.9f);
  EXPECT_EQ(gm->hoveringSlot.get(), nullptr);
  release(centre(slotObject(2)));
  EXPECT_EQ(handCard(2), kept);
}

TEST_F(MatchFlow, ThePlagueBonusHealsItsSidesCardsByOneWhenTheOtherSidesTurnStarts) {
  savePlayedProfile();
  // Has to be stored before startMatch, because the match builds the player's deck, and from it
  // the active bonus, while loading.
  PrefsStore::SetString("ownedCards", MatchSimulator::FactionDeck(5));  // undead: PLAGUE
  ASSERT_TRUE(startMatch(P));
  ASSERT_EQ(gm->playerDeck->activeBonus, Deck::BonusName::PLAGUE);
  // With the opponent's bonus switched off, the single heal sound expected below can come only
  // from the player's plague.
  gm->enemyDeck->activeBonus = Deck::BonusName::NONE;
  Card* mine = put(0, "0102", P);
  Card* theirs = put(2, "0102", E);
  Card* unhurt = put(1, "0102", P);
  // Both sides start with the same damage, so a heal on the wrong side shows: only the player's
  // card may go from 3 to 2, and the unhurt one must stay at 0.
  mine->damageTaken = 3;
  theirs->damageTaken = 3;

  SoundBoard::ClearEffectHistory();
  drag(0, 7);  // far from the three
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == E; }, 3));
  EXPECT_EQ(mine->damageTaken, 2) << "the player's plague at the opponent's turn start";
  EXPECT_EQ(theirs->damageTaken, 3);
  EXPECT_EQ(unhurt->damageTaken, 0);
  EXPECT_EQ(count(SoundEffect::HEAL), 1);

  // Now the opponent's deck has the bonus: its cards heal when the player's turn starts.
  gm->enemyDeck->activeBonus = Deck::BonusName::PLAGUE;
  gm->playerDeck->activeBonus = Deck::BonusName::NONE;
  ASSERT_TRUE(runUntil([&] { return gm->turn == 2; }, 5));
  // The pause after the opponent's placement lasts 2 s. Stopping at 1.9 s gives the damage after
  // whatever that placement did but before the player's turn start heals anything.
  engine->RunSeconds(1.9);
  int before = theirs->damageTaken, mineBefore = mine->damageTaken;
  SoundBoard::ClearEffectHistory();
  ASSERT_TRUE(runUntil([&] { return gm->turnAvailable; }, 1));
  // Healing stops at zero: damage 3 becomes 2, while 0 stays 0, and in that case no heal sound is
  // expected either.
  EXPECT_EQ(theirs->damageTaken, std::max(before - 1, 0));
  EXPECT_EQ(mine->damageTaken, mineBefore);
  EXPECT_EQ(count(SoundEffect::HEAL), before > 0 ? 1 : 0);
}

TEST_F(MatchFlow, LosingFocusLetsTheCardGoAndOpensTheSettingsWhileTheCountdownRuns) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  press(centre(slotObject(0)));
  engine->setFocus(false);
  engine->Frame(false);
  EXPECT_EQ(gm->hoveringSlot.get(), nullptr);
  EXPECT_TRUE(gm->uiManager->settingsPopUp->activeSelf());
  int remaining = gm->timeRemaining;
  engine->RunSeconds(1);
  // The open settings do not pause the match: one second still takes about 50 steps off the
  // countdown.
  EXPECT_NEAR(remaining - gm->timeRemaining, 50, 2);
  release(centre(slotObject(0)));
}

TEST_F(MatchFlow, TheSettingsSwitchesTurnMusicAndEffectsOffAndOnAgainWithTheirIcons) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  GameUIManager* ui = gm->uiManager.get();
  AudioPlayer& music = SoundBoard::musicAudioSource->player();
  AudioPlayer& effects = SoundBoard::effectsAudioSource->player();
  ASSERT_TRUE(music.isPlaying()) << "the match music plays when the saved switch is on";
  tap(SceneManager::Find("GUI/TopBar/Settings"));
  ASSERT_TRUE(ui->settingsPopUp->activeSelf());
  EXPECT_EQ(SceneManager::Find("GUI/SettingsPopup/Panel/Hint")->GetComponent<Text>()->plainText(),
            "Giving up counts as a defeat.");
  GameObject* musicButton = SceneManager::Find("GUI/SettingsPopup/Panel/Music");
  GameObject* soundButton = SceneManager::Find("GUI/SettingsPopup/Panel/Sound");

  // Both switches start on, so the first pass turns them off and the second on again. Every check
  // derives from the wanted state, and the second pass relies on the first having left both off.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switched back on" : "switched off");
    tap(musicButton);
    EXPECT_EQ(music.isPlaying(), on);
    // Music that is switched off is paused, not stopped, while the effects below are muted.
    EXPECT_EQ(music.isPaused(), !on);
    // The default of -1 is neither state, so a switch that was never saved fails in both passes.
    EXPECT_EQ(PrefsStore::GetInt("musicEnabled", -1), on ? 1 : 0);
    EXPECT_EQ(ui->musicImage->sprite, ui->musicIcons[on ? 0 : 1]);

    tap(soundButton);
    EXPECT_EQ(effects.mute(), !on);
    EXPECT_EQ(PrefsStore::GetInt("soundEnabled", -1), on ? 1 : 0);
    EXPECT_EQ(ui->soundImage->sprite, ui->effectsIcons[on ? 0 : 1]);
    // Drops what the taps on the switches themselves played, so only the Resume click is counted.
    SoundBoard::ClearEffectHistory();
    tap(SceneManager::Find("GUI/SettingsPopup/Panel/Resume"));  // a button that clicks audibly
    EXPECT_EQ(SoundBoard::playedEffects().size(), on ? 1u : 0u);
    // Resume has closed the popup, so it is opened again for the next pass to reach its buttons.
    tap(SceneManager::Find("GUI/TopBar/Settings"));
  }
}

// Three cards fill just the three hand slots. After one is placed, nothing is left to refill it,
// and slot 0 stays empty at the next turn.
TEST_F(MatchFlow, AnEmptyHandPlaceCannotBeChosenSoATileTapDoesNotEndTheTurn) {
  savePlayedProfile();
  PrefsStore::SetString("ownedCards", "01020,01030,01040");  // three cards: nothing to refill the hand
  ASSERT_TRUE(startMatch(P));
  drag(0, 0);
  ASSERT_TRUE(waitForPlayerTurn(10));
  ASSERT_EQ(handCard(0), nullptr);
  int turn = gm->turn;
  for (int attempt = 0; attempt < 2; ++attempt) {
    tap(slotObject(0));
    int free = 0;
    while (tile(free)->card) ++free;
    tap(tileObject(free));
    // Longer than the 2 s pause after a placement, so a turn that ended wrongly would have reached
    // the opponent by now.
    engine->RunSeconds(2.5);
    EXPECT_EQ(gm->turn, turn) << "no placement was made";
    EXPECT_TRUE(playerCanPlace()) << "the turn is still the player's";
    EXPECT_EQ(gm->hoveringSlot.get(), nullptr) << "nothing to drag";
    EXPECT_NE(gm->selectedSlot.get(), gm->handSlots[0].get());
  }
  EXPECT_NEAR(slotObject(0)->transform().localScale.x, 1.0f, 0.01f) << "an empty place is not highlighted";
  Card* card = handCard(1);
  // After two refused tries the turn must still be good for a real placement from a slot that
  // holds a card.
  drag(1, 8);
  EXPECT_EQ(tile(8)->card.get(), card);
}

struct SavedDeckCase {
  const char* what;
  std::string ownedCards;
  int deckCards;  // cards the match deals from (hand, preview and deck)
  // A deck short of cards logs one warning, and an entry the game does not know adds one of its
  // own; empty places only make the deck short.
  int warnings;
};

class SavedDecks : public MatchFixture, public ::testing::WithParamInterface<SavedDeckCase> {};

TEST_P(SavedDecks, EntriesTheGameDidNotWriteAreSkippedAndTheMatchPlaysWithTheRest) {
  const SavedDeckCase& c = GetParam();
  savePlayedProfile();
  PrefsStore::SetString("ownedCards", c.ownedCards);
  ASSERT_TRUE(startMatch(P));
  LogCapture log;
  // startMatch has found a seed with which the player begins. Loading that seed again under the
  // capture counts the warnings of exactly one load and keeps the player on turn for the drag
  // below.
  ASSERT_TRUE(loadMatch(lastSeed));
  int dealt = gm->playerDeck->availableCards() + gm->GetCardsInHandsCount();
  EXPECT_EQ(dealt, c.deckCards);
  int warnings = 0;
  for (auto& l : log.lines())
    if (l.level == LogLevel::Warning &&
        (l.text.find("is not a card the game knows") != std::string::npos || l.text.find("the saved deck holds") != std::string::npos))
      ++warnings;
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  // No card of the profile lies about outside the deck, the hand and the preview.
  int loose = 0;
  // The search for a slot starts at the card's parent and goes upwards; a card with no CardSlot
  // above it counts as loose.
  for (Card* card : engine->sceneRoot()->GetComponentsInChildren<Card>())
    if (!card->gameObject()->parent()->GetComponentInParent<CardSlot>()) ++loose;
  EXPECT_EQ(loose, 0);

  if (dealt > 0) {
    Card* card = handCard(0);
    drag(0, 4);
    EXPECT_EQ(tile(4)->card.get(), card);
  }
}

// Each entry is five characters and a comma, which the cuts below rely on: substr(6) drops the
// first entry, substr(12) the first two, and substr(0, 29) keeps five entries without the last
// comma.
const std::string TWELVE = "01000,01010,01020,01030,01040,01050,01060,01070,01080,01120,01130,01140";

// A replaced entry leaves 11 of the 12 cards. Two empty places leave 10.
INSTANTIATE_TEST_SUITE_P(
    Match, SavedDecks,
    ::testing::Values(SavedDeckCase{"a whole deck", TWELVE, 12, 0},
                      SavedDeckCase{"an unknown id", "09990," + TWELVE.substr(6), 11, 2},
                      SavedDeckCase{"a rarity past legendary", "01009," + TWELVE.substr(6), 11, 2},
                      SavedDeckCase{"a short entry", "0100," + TWELVE.substr(6), 11, 2},
                      SavedDeckCase{"empty places", "00000,00000," + TWELVE.substr(12), 10, 1},
                      SavedDeckCase{"five cards", TWELVE.substr(0, 29), 5, 1}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "a whole deck" becomes
      // "a_whole_deck". The cast is needed because isalnum is undefined for negative char values.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(MatchFlow, ResetDeckKeepsTheCardsStillInTheDeckAndAddsWhatThePilesHold) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  Deck* deck = gm->playerDeck.get();
  // A copy, since ResetDeck changes the deck's own list. The cards kept must still lead it in the
  // same order, with the piled card after them.
  std::vector<Ref<Card>> before = deck->cards;
  ASSERT_FALSE(before.empty());
  Card* piled = makeCard("0102", P);
  gm->board->playerPile.push_back(piled->ref<Card>());
  gm->ResetDeck(P);
  ASSERT_EQ(deck->cards.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(deck->cards[i].get(), before[i].get());
  EXPECT_EQ(deck->cards.back().get(), piled);
  EXPECT_TRUE(gm->board->playerPile.empty());

  // Nothing was put on the opponent's pile, so its reset must change neither its deck nor the
  // cards it holds.
  size_t enemyCards = gm->enemyDeck->cards.size();
  int held = gm->enemy->GetCardsCount();
  gm->ResetDeck(E);
  EXPECT_EQ(gm->enemyDeck->cards.size(), enemyCards);
  EXPECT_EQ(gm->enemy->GetCardsCount(), held);
}

// The game's resource folders with their localization tables taken away: every other folder of
// each is linked into a scratch folder of the same layout.
std::vector<std::string> rootsWithoutTables(const fs::path& scratch) {
  std::vector<std::string> roots;
  int n = 0;
  for (const std::string& root : Resources::Roots()) {
    // The copies are numbered and returned in the order of the real roots, so the order in which
    // the folders are listed stays the same.
    fs::path copy = scratch / std::to_string(n++);
    fs::create_directories(copy);
    // The link targets are made absolute because a relative one would be resolved from the scratch
    // folder and not from the working directory.
    for (const fs::directory_entry& e : fs::directory_iterator(root))
      if (e.path().filename() != "Localization") fs::create_symlink(fs::absolute(e.path()), copy / e.path().filename());
    roots.push_back(copy.string());
  }
  return roots;
}

// With no localization tables at all the match loads and plays: the turn banner shows its key, a
// card is placed and the opponent answers (looking a text up used to read the tables again, pick
// the language, announce it and look the labels up again, until the stack ran out).
TEST_F(MatchFlow, WithoutLocalizationTablesTheMatchPlaysAndShowsTheKeys) {
  fs::path scratch = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "match-without-tables";
  // Folders left by a run that stopped early would make create_symlink throw, as the links would
  // already exist.
  fs::remove_all(scratch);
  // The real roots are read while the argument is built, before SetRoots replaces them. The scene
  // cache is cleared after that, so the match is loaded anew under the new roots.
  Resources::SetRoots(rootsWithoutTables(scratch));
  SceneLoader::ClearCache();
  savePlayedProfile();
  LogCapture log;
  ASSERT_TRUE(startMatch(P));
  EXPECT_TRUE(log.containsSubstring("Localization: no tables"));
  EXPECT_NE(bannerText().find("player_turn_txt"), std::string::npos) << bannerText();
  drag(0, 4);
  EXPECT_NE(tile(4)->card.get(), nullptr);
  ASSERT_TRUE(runUntil([&] { return gm->playerOnTurn == P && gm->turn >= 2; }, 20)) << "the opponent moved";
  // Adding both sides keeps the count at two even if a tile has changed its owner.
  EXPECT_EQ(cardsOnBoard(gm, P) + cardsOnBoard(gm, E), 2);
  // Removes the links themselves; remove_all does not follow them into the real resource folders.
  fs::remove_all(scratch);
}

}  // namespace
