// The collection screen in the real menu: counters and limits, the bonus badge and its preview,
// moving cards in and out of the deck, saving, merging on the anvil, selling and sorting, played
// by taps and checked on screen and in the saved keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundBoard.h"
#include "cards/BonusVisualizer.h"
#include "cards/CardLoader.h"
#include "collection/CollectionTestSupport.h"
#include "collection/InventorySorter.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "tutorial/TutorialManager.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "profile/PlayerData.h"
#include "shell/LocalizationManager.h"

using namespace eng;
using namespace collectiontest;

namespace {

// Drives the live collection screen through CollectionFixture: a test hands open() an ownedList of
// twelve deck entries followed by the grid's, taps its way through the panels, then compares
// slots, texts and the saved list. An entry is a four-digit card id plus a rarity digit, so 06011
// is card 0601 at rarity 1, and 00000 holds an empty deck place. The deck is stored by position,
// which is why many checks compare the whole saved string. Tests that open the screen more than
// once call restart() in between. Tint reduces a counter's colour to the few states the limits can
// produce.
enum class Tint { WHITE, CYAN, RED, OTHER };
long countIn(const std::vector<std::string>& entries, const std::string& e) {
  return std::count(entries.begin(), entries.end(), e);
}

// Channels are compared against thresholds rather than exact values, so a slightly different shade
// still counts. Alpha is ignored, and a colour that fits no range becomes OTHER, which fails a
// comparison with any named tint.
Tint tintOf(const Text* t) {
  const Color c = t->color;
  if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) return Tint::WHITE;
  if (c.r < 0.5f && c.g > 0.8f && c.b > 0.8f) return Tint::CYAN;
  if (c.r > 0.9f && c.g < 0.5f && c.b < 0.5f) return Tint::RED;
  return Tint::OTHER;
}

class CollectionScreen : public CollectionFixture {
 protected:
  Text* counter(int i) { return inventory->cardsCounters[i].get(); }
  // An empty deck place has no card and reports false, so a loop expecting overlays everywhere
  // also proves that every place is filled.
  bool overlaid(int deckIndex) { return deckCard(deckIndex) && deckCard(deckIndex)->IsOverlayVisible(); }
  // Returns the first slot holding the entry, or -1 when none does. Moves and sorting shift cards,
  // so tests look the index up right before tapping instead of keeping it.
  int gridIndexOf(const std::string& e) {
    for (size_t i = 0; i < inventory->inventorySlots.size(); ++i)
      if (entry(gridSlot(static_cast<int>(i))) == e) return static_cast<int>(i);
    return -1;
  }
  // Like openSell, this taps a button of the main bar, so the screen has to be in its main state
  // first.
  void openUpgrade() { tap("MidBar/Main/UpgradeButton"); }
  void openSell() { tap("MidBar/Main/SellCards"); }
  bool mergeEnabled() { return inventory->mergeButton->IsInteractable(); }
};

TEST_F(CollectionScreen, OneFactionDeckShowsItsBonusAndPreviewsItOnTheDeckCards) {
  open(ownedList(KNIGHTS, {"06000"}));
  EXPECT_EQ(inventory->activeBonus, Deck::BonusName::DEFENSE);
  EXPECT_EQ(inventory->bonusImage->sprite, inventory->bonusSprites[6]);
  // DEFENSE gives heroes one more hit point: shown on the deck card, not on the same card in the grid.
  ASSERT_EQ(entry(gridSlot(0)), "06000");
  EXPECT_EQ(deckCard(0)->hp, gridCard(0)->hp + 1);
  // A common card without a bonus shows its definition's hp plus one, as the grid card does in the
  // test that moves a card into the deck. Plus one here therefore means no preview; a previewed
  // hero shows one more than that.
  EXPECT_EQ(deckCard(10)->hp, CardLoader::FindDefinition("0612")->hp + 1) << "a spell is not previewed";
  EXPECT_EQ(textOf("CounterBar/Heroes/Text"), "10");
  EXPECT_EQ(textOf("CounterBar/Spells/Text"), "1");
  EXPECT_EQ(textOf("CounterBar/Buildings/Text"), "1");
  // One spell is below the limit of two that applies to this deck, so the counter stays white,
  // while a single building already reaches its own limit.
  EXPECT_EQ(tintOf(counter(1)), Tint::WHITE);
  EXPECT_EQ(tintOf(counter(2)), Tint::CYAN) << "one building is the limit";

  // A preset bonus wins over the faction's own.
  inventory->presetDeckBonus = Deck::BonusName::FRENZY;
  // checkForDeckBonus does two jobs: it returns the bonus and also refreshes the badge, which is
  // why the sprite is compared only after this call.
  EXPECT_EQ(inventory->checkForDeckBonus(), Deck::BonusName::FRENZY);
  EXPECT_EQ(inventory->bonusImage->sprite, inventory->bonusSprites[2]);
}

TEST_F(CollectionScreen, AMixedDeckOrAnEmptyPlaceHasNoBonusAndStillCountsItsCards) {
  std::vector<std::string> deck = KNIGHTS;
  // 00000 empties the fifth place. The other eleven cards are still knights, yet eleven are not
  // enough for the bonus, and the hero counter drops from 10 to 9.
  deck[4] = "00000";
  open(ownedList(deck, {"02030"}));
  EXPECT_EQ(inventory->activeBonus, Deck::BonusName::NONE);
  EXPECT_EQ(inventory->bonusImage->sprite, inventory->bonusSprites[0]);
  EXPECT_EQ(textOf("CounterBar/Heroes/Text"), "9");
  // Without a bonus the deck card must not carry a visualizer component at all, not merely one
  // that shows nothing.
  EXPECT_EQ(deckCard(0)->gameObject()->GetComponents<BonusVisualizer>().size(), 0u);
}

TEST_F(CollectionScreen, SpellCounterTurnsCyanAtTheLimitAndRedAboveIt) {
  // The three cases sit on either side of the SORCERY limit of three: two spells are below it,
  // three reach it and four exceed it. A spell may repeat, as the counter counts cards and not
  // different ids.
  struct Case {
    std::vector<std::string> spells;
    Tint tint;
  } cases[] = {{{"04120", "04130"}, Tint::WHITE}, {{"04120", "04130", "04120"}, Tint::CYAN},
               {{"04120", "04130", "04120", "04130"}, Tint::RED}};
  for (const Case& c : cases) {
    std::vector<std::string> deck = deckOfHeroes('4');
    // Spells overwrite the first heroes, so the deck keeps its twelve cards and its single
    // faction, and with it the SORCERY bonus that raises the limit.
    for (size_t i = 0; i < c.spells.size(); ++i) deck[i] = c.spells[i];
    open(ownedList(deck, {}));
    EXPECT_EQ(inventory->activeBonus, Deck::BonusName::SORCERY);
    EXPECT_EQ(tintOf(counter(1)), c.tint) << c.spells.size() << " spells in a SORCERY deck";
    restart();
  }
  // Any other deck reaches its limit at two.
  std::vector<std::string> deck = KNIGHTS;
  // KNIGHTS already holds one spell, so turning its first hero into another makes two.
  deck[0] = "06130";
  open(ownedList(deck, {}));
  EXPECT_EQ(tintOf(counter(1)), Tint::CYAN);
}

TEST_F(CollectionScreen, AFourthCopyOfAHeroCanOnlyReplaceOneOfTheThreeAndARefusalSaysWhy) {
  std::vector<std::string> deck = KNIGHTS;
  // Three copies are the most a deck may hold of one hero. A fourth from the grid fits only where
  // it pushes out another copy, as the count then stays at three.
  deck[2] = deck[5] = deck[7] = "06110";
  open(ownedList(deck, {"06110", "06030"}));
  const std::string before = saved();
  tapGrid(gridIndexOf("06110"));
  ASSERT_TRUE(shown("ChosenCardPopup"));
  // The overlay marks the places the chosen card may not take, so exactly the three places with a
  // copy stay clear.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(overlaid(i), i != 2 && i != 5 && i != 7) << i;
  EXPECT_NE(textOf("ChosenCardPopup/Hint").find("3"), std::string::npos) << textOf("ChosenCardPopup/Hint");

  tapDeck(0);  // refused: nothing moves, the card shakes and the notice tells the limit
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(entry(deckSlot(0)), "06000");
  EXPECT_TRUE(shown("/GUI/CollectionPopups/Notice"));
  EXPECT_TRUE(shown("ChosenCardPopup")) << "the player may still pick one of the copies";

  tapDeck(5);
  EXPECT_FALSE(shown("ChosenCardPopup"));
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(overlaid(i));
  // Twelve entries of five characters with eleven commas make 71 characters, and the comma before
  // the grid part is the 72nd. The deck part is unchanged because one copy replaced an equal one.
  EXPECT_EQ(saved().substr(0, 72), ownedList(deck, {}).substr(0, 71) + ",");
}

TEST_F(CollectionScreen, ABuildingForABuilderDeckWithoutBuildingsFindsEveryPlaceClosed) {
  std::vector<std::string> deck = deckOfHeroes('1');
  open(ownedList(deck, {"01140"}));
  // The BUILDER bonus has to be active here, since the limits depend on the deck's bonus. The deck
  // also has no building that the chosen one could be exchanged for.
  ASSERT_EQ(inventory->activeBonus, Deck::BonusName::BUILDER);
  tapGrid(gridIndexOf("01140"));
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(overlaid(i)) << i;
}

TEST_F(CollectionScreen, MovingACardIntoTheDeckSavesTheDeckThenTheGridWithoutATrailingComma) {
  open(ownedList(KNIGHTS, {"02030"}));
  tap("MidBar/Main/Edit");
  EXPECT_TRUE(shown("MidBar/EditDeck"));
  tapGrid(gridIndexOf("02030"));
  tapDeck(3);
  std::vector<std::string> deck = KNIGHTS;
  deck[3] = "02030";
  // The displaced knight goes to the grid, so the list still has thirteen entries: the deck with
  // the goblin in fourth place, then 06030.
  EXPECT_EQ(saved(), ownedList(deck, {"06030"}));
  EXPECT_EQ(inventory->activeBonus, Deck::BonusName::NONE) << "a goblin breaks the knights' bonus";
  // Plus one over the definition is the value without a bonus, so both this deck card and the
  // knight now in the grid have lost the extra point DEFENSE gave them.
  EXPECT_EQ(deckCard(0)->hp, CardLoader::FindDefinition("0600")->hp + 1) << "the preview is taken back";
  EXPECT_EQ(gridCard(0)->hp, CardLoader::FindDefinition("0603")->hp + 1) << "the card that left shows no bonus";
  EXPECT_TRUE(shown("MidBar/Main")) << "a save returns to MAIN";
  auto played = SoundBoard::requestedEffects();
  EXPECT_NE(std::find(played.begin(), played.end(), SoundEffect::CARD_DRAW), played.end());

  // Moving it back out leaves only deck entries, each followed by a comma.
  tapGrid(gridIndexOf("06030"));
  tapDeck(3);
  EXPECT_EQ(saved(), ownedList(KNIGHTS, {"02030"}));
  tapGrid(gridIndexOf("02030"));
  // Closing the popup has to put the chosen card back in its grid slot; otherwise the save below
  // would miss it.
  tap("ChosenCardPopup/Close");
  // The key is overwritten first, so the comparison can only succeed if SaveChanges writes the
  // whole list again from the slots.
  PrefsStore::SetString("ownedCards", "");
  inventory->SaveChanges();
  EXPECT_EQ(saved(), ownedList(KNIGHTS, {"02030"}));
}

TEST_F(CollectionScreen, WithAnEmptyGridTheSaveIsTwelveEntriesEachWithAComma) {
  open(ownedList(KNIGHTS, {}));
  inventory->SaveChanges();
  // Each deck entry is followed by a comma, while grid entries have commas only between them.
  // Twelve cards alone give 72 characters with a comma at the end; one grid card makes 77 without
  // one.
  EXPECT_EQ(saved(), ownedList(KNIGHTS, {}) + ",");
}

TEST_F(CollectionScreen, TwoDeckCardsSwapPlacesAndTappingOneTwiceDoesNothing) {
  open(ownedList(KNIGHTS, {"02030"}));
  tapDeck(0);
  ASSERT_TRUE(shown("ChosenCardPopup"));
  EXPECT_FALSE(deckCard(0)->gameObject()->activeSelf()) << "the popup shows the card in its place";
  // A second tap on the card already chosen must neither swap it with itself nor close the popup,
  // and the saved list stays as it was.
  tapDeck(0);
  EXPECT_TRUE(shown("ChosenCardPopup"));
  EXPECT_EQ(saved(), ownedList(KNIGHTS, {"02030"}));
  tapDeck(11);
  EXPECT_FALSE(shown("ChosenCardPopup"));
  // Card objects hidden while chosen must be shown again once they land; the one picked from the
  // first place now lies in the last.
  EXPECT_TRUE(deckCard(11)->gameObject()->activeSelf());
  std::vector<std::string> deck = KNIGHTS;
  std::swap(deck[0], deck[11]);
  EXPECT_EQ(saved(), ownedList(deck, {"02030"}));
}

TEST_F(CollectionScreen, AnUnreadableDeckEntryLeavesItsPlaceEmptyAndTheNextSaveDropsIt) {
  std::vector<std::string> deck = KNIGHTS;
  deck[3] = "09990";
  // Both ways an entry can fail are covered: 09990 has an id that is not found, and 0203x has no
  // digit for its rarity.
  open(ownedList(deck, {"0203x", "02030"}));
  EXPECT_EQ(entry(deckSlot(3)), "");
  EXPECT_EQ(gridEntries(), (std::vector<std::string>{"02030"}));
  inventory->SaveChanges();
  // A bad deck entry is saved as 00000 rather than left out, because leaving it out would shift
  // every later card one place forward. In the grid the order carries no such meaning, so the bad
  // entry simply disappears.
  deck[3] = "00000";
  EXPECT_EQ(saved(), ownedList(deck, {"02030"}));
}

// ---- Merging ----

TEST_F(CollectionScreen, TwoRareCopiesAndACommonOneShowAPlaceholderAnEpicPreviewAndAClosedMerge) {
  // With 5000 gold the cost of 3000 is covered, so only the lacking third copy can keep the merge
  // closed.
  open(ownedList(KNIGHTS, {"06011", "06010", "06011"}), 5000);
  openUpgrade();
  ASSERT_TRUE(shown("Anvil"));
  EXPECT_FALSE(shown("DeckPanel"));
  // One tap collects all copies of the same id and rarity. The common 06010 shares the id but not
  // the rarity, so it stays in the grid.
  tapGrid(gridIndexOf("06011"));
  EXPECT_EQ(entry(inventory->anvilSlots[0].get()), "06011");
  EXPECT_EQ(entry(inventory->anvilSlots[1].get()), "06011");
  EXPECT_EQ(entry(inventory->anvilSlots[2].get()), "06011") << "a stand-in of the chosen card";
  EXPECT_EQ(gridEntries(), (std::vector<std::string>{"06010"}));
  // The preview is the same id one rarity higher: 06011 becomes 06012.
  EXPECT_EQ(entry(inventory->craftingSlot.get()), "06012");
  EXPECT_EQ(textOf("Anvil/Cost/Value"), "-3000<sprite=1>");
  EXPECT_FALSE(mergeEnabled());
  // Tapping the merge anyway says what is missing; nothing merges.
  tap("MidBar/Upgrade/MergeButton");
  EXPECT_EQ(gold(), 5000);
  EXPECT_TRUE(shown("/GUI/CollectionPopups/Notice"));

  // A filled anvil place gives everything back.
  tapAnvil(2);
  EXPECT_EQ(entry(inventory->anvilSlots[0].get()), "");
  EXPECT_EQ(entry(inventory->craftingSlot.get()), "");
  // Two rare cards and the common one make three. A count of four would mean that the placeholder
  // had been turned into a real card.
  EXPECT_EQ(gridEntries().size(), 3u);
  EXPECT_FALSE(mergeEnabled());
}

TEST_F(CollectionScreen, FiveCommonCopiesMergeThreeIntoARareCardForThreeHundredGold) {
  std::vector<std::string> grid = {"06010", "02030", "06010", "06010", "06010", "06010"};
  open(ownedList(KNIGHTS, grid), 500);
  openUpgrade();
  tapGrid(gridIndexOf("06010"));
  // Only three of the five copies go onto the anvil, and the other two stay in the grid.
  EXPECT_EQ(countIn(gridEntries(), "06010"), 2);
  EXPECT_EQ(textOf("Anvil/Cost/Value"), "-300<sprite=1>");
  ASSERT_TRUE(mergeEnabled());
  MenuUIManager* ui = MenuManager::Find()->uiManager.get();
  // Checked before the merge, since the later checks that swipes are held and then released mean
  // little if the menu never allowed them.
  ASSERT_TRUE(ui->dragAllowed) << "past the tutorial the menu swipes";

  tap("MidBar/Upgrade/MergeButton");
  EXPECT_FALSE(shown("/GUI/CollectionPopups/Notice")) << "the press that merges is no refusal";
  // Saved at once, gold and cards together: a kill during the animation keeps the merge.
  EXPECT_EQ(gold(), 200);
  EXPECT_NE(saved().find("06011"), std::string::npos);
  auto played = SoundBoard::requestedEffects();
  EXPECT_NE(std::find(played.begin(), played.end(), SoundEffect::MERGE), played.end());
  // The first short run stops in the middle of the animation, while input and swipes must be
  // blocked; the longer one below goes past its end, when both must be free again.
  run(0.3);
  EXPECT_TRUE(shown("/GUI/InputBlocker")) << "the menu takes no input while the card grows";
  EXPECT_TRUE(ui->swipesHeld()) << "no swipe slides the screens away under the merge";
  run(2.5);
  EXPECT_FALSE(shown("/GUI/InputBlocker"));
  EXPECT_FALSE(ui->swipesHeld()) << "the swipes come back after the merge";
  EXPECT_TRUE(ui->dragAllowed);
  std::vector<std::string> now = gridEntries();
  EXPECT_EQ(std::count(now.begin(), now.end(), "06010"), 2);
  EXPECT_EQ(std::count(now.begin(), now.end(), "06011"), 1);
  // Six grid cards lose three and gain one, which leaves four; with the twelve deck cards the
  // saved list has 16 entries.
  EXPECT_EQ(now.size(), 4u);
  EXPECT_TRUE(shown("MidBar/Main"));
  EXPECT_FALSE(inventory->craftingAllowed);
  EXPECT_EQ(PlayerData::OwnedEntries(saved()).size(), 16u);
  // The next tap on a deck card opens it and moves nothing.
  tapDeck(0);
  EXPECT_TRUE(shown("ChosenCardPopup"));
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 200);
}

TEST_F(CollectionScreen, TheMergeOpensAtExactlyTheCost) {
  // 300 equals the cost and is enough, while 299 is one short. The copies are the same in both
  // rounds, so gold alone decides.
  for (int goldAmount : {300, 299}) {
    open(ownedList(KNIGHTS, {"06010", "06010", "06010"}), goldAmount);
    openUpgrade();
    tapGrid(0);
    EXPECT_EQ(mergeEnabled(), goldAmount >= 300) << goldAmount;
    if (goldAmount < 300) {
      EXPECT_NE(textOf("MidBar/Upgrade/Hint").find("300"), std::string::npos);
    }
    restart();
  }
}

TEST_F(CollectionScreen, ALegendaryCardHasNoPreviewNoCostAndNoMerge) {
  // Three copies and plenty of gold rule out every other reason for a closed merge: there is
  // simply no rarity above this one.
  open(ownedList(KNIGHTS, {"06013", "06013", "06013"}), 100000);
  openUpgrade();
  tapGrid(0);
  EXPECT_EQ(entry(inventory->craftingSlot.get()), "");
  EXPECT_EQ(textOf("Anvil/Cost/Value"), "-0<sprite=1>");
  EXPECT_FALSE(mergeEnabled());
}

TEST_F(CollectionScreen, TheUpgradeCandidateIsACardWithExactlyTwoCommonCopies) {
  // 0602 also appears twice, but as rare cards, so it must not be chosen. 0203 wins although its
  // two copies are not next to each other.
  open(ownedList(KNIGHTS, {"02030", "06010", "06010", "02030", "06010", "06021", "06021"}));
  // 0601 has three COMMON copies in the grid plus one in the deck; 0203 exactly two.
  EXPECT_EQ(inventory->GetCardForUpgrade(), "0203");
  restart();
  open(ownedList(KNIGHTS, {"02031", "02031"}));
  // A pair of rare copies is no candidate, and the absence of one is reported as an empty string.
  EXPECT_EQ(inventory->GetCardForUpgrade(), "");
}

// ---- Selling ----

TEST_F(CollectionScreen, ACommonAndARareCardSellForFiveHundredFiftyAfterConfirming) {
  open(ownedList(KNIGHTS, {"02030", "06011", "01050"}), 500);
  openSell();
  EXPECT_FALSE(shown("DeckPanel")) << "deck cards cannot be picked for sale";
  tapGrid(gridIndexOf("02030"));
  tapGrid(gridIndexOf("06011"));
  // The common card brings 50 and the rare one 500. The price depends on what lies in the sell
  // places, so it is updated with each pick, before anything is sold.
  EXPECT_EQ(textOf("MidBar/Sell/SellButton/Value"), "+550 <sprite=1>");
  tap("MidBar/Sell/SellButton");
  ASSERT_TRUE(shown("/GUI/CollectionPopups/SellPopup"));
  EXPECT_EQ(textOf("/GUI/CollectionPopups/SellPopup/Panel/Value/Text"), "550");
  // A drag across the popup leaves the screens where they are.
  MenuUIManager* ui = MenuManager::Find()->uiManager.get();
  EXPECT_TRUE(ui->swipesHeld());
  // The drag runs from x 200 to 800 in four steps of 150 with a frame after each, so the menu sees
  // a moving finger and not one jump.
  Input::InjectPointerDown({200, 1300});
  engine->RunFrames(1);
  for (int i = 1; i <= 4; ++i) {
    Input::InjectPointerMove({200.0f + 150 * i, 1300});
    engine->RunFrames(1);
  }
  Input::InjectPointerUp({800, 1300});
  run(1);
  EXPECT_EQ(ui->currScreen, MenuScreens::INVENTORY);

  // Cancelling keeps the cards for sale; confirming sells them.
  tap("/GUI/CollectionPopups/SellPopup/Panel/Cancel");
  EXPECT_FALSE(shown("/GUI/CollectionPopups/SellPopup"));
  // The second card picked is still in the second sell place, so the popup can be opened again
  // without picking anew.
  EXPECT_EQ(entry(inventory->sellSlots[1].get()), "06011");
  EXPECT_EQ(gold(), 500);
  tap("MidBar/Sell/SellButton");
  tap("/GUI/CollectionPopups/SellPopup/Panel/Confirm");
  EXPECT_FALSE(ui->swipesHeld()) << "swipes come back with the popup gone";
  // 500 plus 550. Only the unsold 01050 is left in the grid part of the list.
  EXPECT_EQ(gold(), 1050);
  EXPECT_EQ(saved(), ownedList(KNIGHTS, {"01050"}));
  EXPECT_TRUE(shown("MidBar/Main"));
  EXPECT_FALSE(inventory->sellingAllowed);
  auto played = SoundBoard::requestedEffects();
  EXPECT_NE(std::find(played.begin(), played.end(), SoundEffect::SELL_CARDS), played.end());
}

TEST_F(CollectionScreen, TheSellButtonNeedsTheFirstSellPlaceAndBackReturnsEveryCard) {
  open(ownedList(KNIGHTS, {"02030", "06011", "01050"}), 500);
  openSell();
  tapGrid(gridIndexOf("02030"));
  tapGrid(gridIndexOf("06011"));
  // Tapping a filled sell place returns that card to the grid but does not move the others up, so
  // the rare card stays second and the first place is empty.
  tapSell(0);
  EXPECT_EQ(textOf("MidBar/Sell/SellButton/Value"), "+500 <sprite=1>");
  // The button looks at the first place and not at the total, so it refuses even though it shows
  // +500.
  tap("MidBar/Sell/SellButton");
  EXPECT_FALSE(shown("/GUI/CollectionPopups/SellPopup")) << "the first sell place is empty";
  EXPECT_TRUE(shown("/GUI/CollectionPopups/Notice"));
  tapGrid(gridIndexOf("01050"));
  EXPECT_EQ(entry(inventory->sellSlots[0].get()), "01050") << "the next pick fills the first place";
  tap("MidBar/Sell/Back");
  EXPECT_EQ(gridEntries().size(), 3u);
  EXPECT_EQ(textOf("MidBar/Sell/SellButton/Value"), "+ 0");
  EXPECT_EQ(gold(), 500);
}

TEST_F(CollectionScreen, ASaveFromOutsideWhileCardsWaitForSaleOrOnTheAnvilLosesNoCard) {
  // Twelve deck cards and five grid cards make the 17 entries that both saves below must still
  // contain.
  const std::string list = ownedList(KNIGHTS, {"02030", "06011", "06010", "06010", "06010"});
  open(list);
  openSell();
  tapGrid(gridIndexOf("02030"));
  // Cards waiting for sale are outside the grid slots, so a save has to bring them back before it
  // writes the list, or they would be lost. It also leaves the sell state.
  inventory->SaveChanges();  // as a shop purchase does
  EXPECT_EQ(PlayerData::OwnedEntries(saved()).size(), 17u);
  EXPECT_FALSE(inventory->sellingAllowed);
  tapGrid(0);
  EXPECT_TRUE(shown("ChosenCardPopup")) << "a tap on MAIN never puts a card up for sale";
  tap("ChosenCardPopup/Close");

  openUpgrade();
  tapGrid(gridIndexOf("06010"));
  inventory->SaveChanges();
  EXPECT_EQ(PlayerData::OwnedEntries(saved()).size(), 17u);
  // All three copies must be back from the anvil, and no more than three, so the save neither
  // loses nor doubles a card.
  EXPECT_EQ(countIn(gridEntries(), "06010"), 3);
}

// ---- The grid and sorting ----

TEST_F(CollectionScreen, SortingPacksTheGridAndDropsEmptyRowsOnceItHoldsThirteenCards) {
  // A row has four slots. 14 cards in 7 rows shrink from 28 slots to the 16 that four rows give;
  // 12 cards keep all 24 slots, since empty rows are dropped only from thirteen cards on; an empty
  // grid stays at 16.
  struct Case {
    int cards, rows, slotsAfter;
  } cases[] = {{14, 7, 16}, {12, 6, 24}, {0, 4, 16}};
  for (const Case& c : cases) {
    open(ownedList(KNIGHTS, std::vector<std::string>(c.cards, "02030")));
    while (static_cast<int>(inventory->inventorySlots.size()) < c.rows * 4) inventory->ModifyRows(true);
    inventory->SortInventory();
    EXPECT_EQ(inventory->inventorySlots.size(), static_cast<size_t>(c.slotsAfter)) << c.cards << " cards";
    EXPECT_EQ(gridEntries().size(), static_cast<size_t>(c.cards));
    // Packing leaves no gaps: the first slots hold the cards and the empty ones follow.
    for (int i = 0; i < c.cards; ++i) EXPECT_EQ(entry(gridSlot(i)), "02030") << "packed to the front";
    restart();
  }
}

TEST_F(CollectionScreen, ACardForAFullGridGetsANewRowAndItsFirstPlace) {
  open(ownedList(KNIGHTS, std::vector<std::string>(16, "02030")));
  ASSERT_EQ(inventory->inventorySlots.size(), 16u);
  const float height = inventory->content->transform().size().y;
  Card* card = CardLoader::GetEmptyCard();
  card->Init("0501", true, Rarity::COMMON);
  // All 16 slots are taken, so a row of four is added and the card lands at index 16, the first
  // new slot. The check on gridCard compares pointers: the grid must hold this very object.
  inventory->AddItem(card);
  EXPECT_EQ(inventory->inventorySlots.size(), 20u);
  EXPECT_EQ(gridCard(16), card);
  // The scrolling content has to grow with the new row, otherwise the row could not be scrolled
  // into view.
  EXPECT_GT(inventory->content->transform().size().y, height + 300);
}

TEST_F(CollectionScreen, TheSortControlStepsThroughTheOrdersAndItsLabelFollowsTheLanguage) {
  open(ownedList(KNIGHTS, {"02030", "06011", "01050", "06011"}));
  EXPECT_EQ(textOf("SortPanel/SortButton/Text"), LocalizationManager::Localize("Sort_1"));
  tap("SortPanel/SortButton");
  // The stored order counts from zero and the label keys from one, so value 1 goes with Sort_2.
  EXPECT_EQ(PrefsStore::GetInt("selectedSort", -1), 1);
  EXPECT_EQ(textOf("SortPanel/SortButton/Text"), LocalizationManager::Localize("Sort_2"));
  for (int i = 0; i < 5; ++i) tap("SortPanel/SortButton");
  EXPECT_EQ(PrefsStore::GetInt("selectedSort", -1), 6);
  // Six taps in all lead to order 6. The card owned twice comes first, ahead of the single ones.
  EXPECT_EQ(gridEntries(), (std::vector<std::string>{"06011", "06011", "01050", "02030"})) << "QUANTITY";
  LocalizationManager::SetLanguage("German");
  EXPECT_EQ(textOf("SortPanel/SortButton/Text"), "Anzahl");
  // The language is shared by the whole process, so it is set back for the tests that run
  // afterwards.
  LocalizationManager::SetLanguage("English");
}

TEST_F(CollectionScreen, TappingAnEmptyGridPlaceOnMainPlaysTheCardSoundAndOpensNothing) {
  open(ownedList(KNIGHTS, {"02030"}));
  // Sounds requested while the screen opened would otherwise satisfy the check below.
  SoundBoard::ClearEffectHistory();
  tapGrid(3);
  EXPECT_FALSE(shown("ChosenCardPopup"));
  auto played = SoundBoard::requestedEffects();
  EXPECT_NE(std::find(played.begin(), played.end(), SoundEffect::CARD), played.end());
}

TEST_F(CollectionScreen, DeveloperKeysAddCardsRemoveARowAndSortOnlyWithDev) {
  open(ownedList(KNIGHTS, {"02030"}));
  // The same key is pressed before and after the developer switch, so the switch alone explains
  // the difference.
  Input::InjectKey("f1");
  engine->RunFrames(2);
  EXPECT_EQ(gridEntries().size(), 1u) << "no developer keys for players";
  Application::setDev(true);
  Input::InjectKey("f1");
  engine->RunFrames(2);
  Input::InjectKey("f6");
  engine->RunFrames(2);
  EXPECT_EQ(gridEntries(), (std::vector<std::string>{"02030", "01010", "06010"}));
  // Adds a fifth row so that the key has an empty one to remove, which brings the slots from 20
  // back to 16.
  inventory->ModifyRows(true);
  Input::InjectKey("l");
  engine->RunFrames(2);
  EXPECT_EQ(inventory->inventorySlots.size(), 16u);
  Input::InjectKey("s");
  engine->RunFrames(2);
  EXPECT_EQ(gridEntries().front(), "01010");
}

TEST_F(CollectionScreen, ThePageScrollsByDragAndWheelAndTheArrowBringsTheDeckBack) {
  // Thirty cards need eight rows, which makes the page taller than its view; a short grid would
  // leave nothing to scroll.
  open(ownedList(KNIGHTS, std::vector<std::string>(30, "02030")));
  ScrollRect* view = inventory->scrollPanel.get();
  ASSERT_NEAR(view->verticalNormalizedPosition(), 1, 0.01);
  EXPECT_FALSE(shown("ScrollArrow"));
  // A finger drags the grid up.
  Rect r = gridSlot(1)->transform().worldRect();
  Vec2 from{r.x + r.w / 2, r.y + r.h / 2};
  Input::InjectPointerDown(from);
  engine->RunFrames(1);
  // Twelve moves of 60 add up to 720, matching the point where the finger lifts, so the release
  // adds no jump.
  for (int i = 1; i <= 12; ++i) {
    Input::InjectPointerMove({from.x, from.y + 60.0f * i});
    engine->RunFrames(1);
  }
  Input::InjectPointerUp({from.x, from.y + 720});
  run(1.0);
  // Read after the page has had time to settle, because the wheel check below uses it as its
  // starting value; 1 is the top and smaller values lie further down.
  const float dragged = view->verticalNormalizedPosition();
  EXPECT_LT(dragged, 0.9f);
  EXPECT_FALSE(shown("ChosenCardPopup")) << "a drag is no tap";
  EXPECT_TRUE(shown("ScrollArrow"));
  // The wheel goes further down.
  Input::InjectScroll(from, -3);
  run(0.5);
  EXPECT_LT(view->verticalNormalizedPosition(), dragged);
  // The arrow brings the deck back into view.
  tap("ScrollArrow");
  run(0.3);
  EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 0.01);
  EXPECT_FALSE(shown("ScrollArrow"));
}

TEST_F(CollectionScreen, WhileTheGuideRunsTheGridShowsKnightsFirstAndTheAnvilCallsItsSteps) {
  // The last argument starts the guide. The only knight is second in the list, so finding it in
  // the first slot proves that the grid was sorted and not merely loaded.
  open(ownedList(deckOfHeroes('1'), {"02030", "06110", "02030", "02030"}), 500, true);
  TutorialManager* guide = MenuManager::Find()->tutorialManager.get();
  ASSERT_TRUE(guide->isActive());
  EXPECT_EQ(PrefsStore::GetInt("selectedSort", -1), static_cast<int>(Sorting::KNIGHT));
  EXPECT_EQ(entry(gridSlot(0)), "06110");
  openUpgrade();
  run(0.2);
  // Searches all steps requested so far, so a step still counts after a later one has replaced it.
  auto asked = [&](TutorialPhase p) {
    const auto& a = guide->activations();
    return std::find(a.begin(), a.end(), p) != a.end();
  };
  EXPECT_TRUE(asked(TutorialPhase::SAME_CARDS));
  tapGrid(gridIndexOf("02030"));
  // Picking the three copies is what triggers this step; opening the anvil alone asks only for the
  // equal cards. The 500 gold also covers the cost of 300, so the merge that follows can go
  // through.
  EXPECT_TRUE(asked(TutorialPhase::MERGE)) << "three equal cards on the anvil";
  tap("MidBar/Upgrade/MergeButton");
  // The checkpoint and the shop step are checked only after the merge animation has had time to
  // finish.
  run(3);
  EXPECT_TRUE(guide->IsCheckPointReached(TutorialCheckpoint::MERGE));
  EXPECT_TRUE(asked(TutorialPhase::SHOP));
}

}  // namespace
