// Choosing the arena on the main screen: thresholds, the lock and the locked play label, the
// minimap, the arrows at both ends, and the unlock animation that plays once per arena.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "menu/ArenaSelector.h"
#include "menu/MenuTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"

using namespace eng;
using namespace menutest;

namespace {

// Shortcuts to the parts of the main screen. They look their object up on each call, so after a
// second loadMenu they give the parts of the new menu and not those of the old one.
class ArenaSelectionTest : public MenuFixture {
 protected:
  static constexpr const char* CARD = "GUI/Screens/Main/ArenaCard";
  GameObject* part(const std::string& name) { return find(std::string(CARD) + "/" + name); }
  Button* playButton() { return find("GUI/Screens/Main/Play")->GetComponent<Button>(); }
  ArenaSelector* selector() { return menu->arenaSelector.get(); }
};

// The two arrays are read in pairs, with values on either side of a threshold: 9 stars open one
// arena and 10 open two, 24 two and 25 three, 999 nine and 1000 ten. More stars than the last
// threshold add nothing.
TEST_F(ArenaSelectionTest, ThresholdsUnlockArenasByStars) {
  const int stars[] = {0, 9, 10, 24, 25, 999, 1000, 5000};
  const int unlocked[] = {1, 1, 2, 2, 3, 9, 10, 10};
  for (size_t i = 0; i < std::size(stars); ++i) {
    PrefsStore::DeleteAll();
    saveAfterFirstMatch(stars[i]);
    // Marks the last arena as already seen, so no unlock jump or animation mixes into the count.
    PrefsStore::SetInt("seenArenaUnlocked", 9);
    ASSERT_NE(loadMenu(), nullptr);
    // This is a count, whereas chosenArena is an index from 0: three unlocked arenas are the
    // indices 0 to 2.
    EXPECT_EQ(menu->unlockedArenas, unlocked[i]) << stars[i] << " stars";
  }
}

TEST_F(ArenaSelectionTest, ALockedArenaShowsTheLockAndTheStarsItNeedsInEveryLanguage) {
  saveAfterFirstMatch(0);
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_TRUE(playButton()->interactable);
  // True steps to the right and false to the left. A locked arena can be looked at, and the step
  // is saved in mapSelected all the same; what the lock prevents is playing.
  menu->ChooseArena(true);
  EXPECT_EQ(menu->chosenArena, 1);
  EXPECT_TRUE(part("Lock")->activeSelf());
  EXPECT_FALSE(part("Ground/Minimap")->activeSelf());
  EXPECT_TRUE(part("LeftArrow")->activeSelf());
  EXPECT_FALSE(playButton()->interactable);
  // The label is compared with its sprite tags and with the space before the line break, so both
  // belong to the translated text.
  EXPECT_EQ(textOf("GUI/Screens/Main/Play"), "Get 10 <sprite=0> \nto unlock");
  EXPECT_EQ(textOf(std::string(CARD) + "/Title"), "Arena 2");
  EXPECT_EQ(textOf(std::string(CARD) + "/WinBonus"), "Win: 250<sprite=1>");
  EXPECT_EQ(PrefsStore::GetInt("mapSelected", -1), 1);

  // A language change renders the same texts in the new language.
  LocalizationManager::SetLanguage("German");
  // Neither the menu nor the arena is loaded again before this, so the texts have to follow the
  // language change by themselves, with the 10 stars and the 250 gold put in again.
  EXPECT_EQ(textOf("GUI/Screens/Main/Play"), "Sammle 10 <sprite=0> \nzum Freischalten");
  EXPECT_EQ(textOf(std::string(CARD) + "/Title"), "Arena 2");
  EXPECT_EQ(textOf(std::string(CARD) + "/WinBonus"), "Sieg: 250<sprite=1>");

  menu->ChooseArena(false);
  EXPECT_EQ(menu->chosenArena, 0);
  EXPECT_FALSE(part("Lock")->activeSelf());
  EXPECT_TRUE(part("Ground/Minimap")->activeSelf());
  EXPECT_TRUE(playButton()->interactable);
  EXPECT_EQ(textOf("GUI/Screens/Main/Play"), "Spielen");
  EXPECT_FALSE(part("LeftArrow")->activeSelf());
  menu->ChooseArena(false);
  EXPECT_EQ(menu->chosenArena, 0) << "no arena left of the first";
}

TEST_F(ArenaSelectionTest, TheArrowsStopAtTheLastArena) {
  saveAfterFirstMatch(1000);
  // With the last arena marked as seen, the menu opens on the saved arena 8 instead of jumping to
  // the newest one.
  PrefsStore::SetInt("seenArenaUnlocked", 9);
  PrefsStore::SetInt("mapSelected", 8);
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(menu->chosenArena, 8);
  EXPECT_TRUE(part("RightArrow")->activeSelf());
  menu->ChooseArena(true);
  EXPECT_EQ(menu->chosenArena, 9);
  EXPECT_FALSE(part("RightArrow")->activeSelf());
  menu->ChooseArena(true);
  EXPECT_EQ(menu->chosenArena, 9);
  EXPECT_EQ(textOf(std::string(CARD) + "/Title"), "Arena 10");
  EXPECT_EQ(textOf(std::string(CARD) + "/WinBonus"), "Win: 2500<sprite=1>");
}

TEST_F(ArenaSelectionTest, TheMinimapShowsEveryArenasTiles) {
  saveAfterFirstMatch(1000);
  PrefsStore::SetInt("seenArenaUnlocked", 9);
  PrefsStore::SetInt("mapSelected", 0);
  ASSERT_NE(loadMenu(), nullptr);
  // The loop below indexes nine tiles, so a different number has to stop the test here.
  ASSERT_EQ(selector()->tiles.size(), 9u);
  for (int arena = 0; arena <= 9; ++arena) {
    // The arenas are walked through with the arrow in one loaded menu, so a tile that keeps its
    // look from the arena before is caught as well.
    if (arena > 0) menu->ChooseArena(true);
    ASSERT_EQ(menu->chosenArena, arena);
    const Arena layout = ArenaManager::GetArena(arena);
    for (int t = 0; t < 9; ++t) {
      Image* tile = selector()->tiles[t].get();
      const TileModifier::Type type = layout.specialities[t];
      // A blocked tile is hidden but must still carry the blocked sprite, which is why the sprite
      // is compared for hidden tiles too.
      EXPECT_EQ(tile->gameObject()->activeSelf(), type != TileModifier::Type::BLOCKED) << arena << "/" << t;
      const SpriteRef expected = type == TileModifier::Type::HEALTH  ? selector()->healhTile
                                 : type == TileModifier::Type::SCORE ? selector()->bonusTile
                                 : type == TileModifier::Type::NONE  ? selector()->normalTile
                                                                     : selector()->blockedTile;
      EXPECT_EQ(tile->sprite, expected) << arena << "/" << t;
    }
    EXPECT_EQ(menu->arenaGround->sprite, menu->arenaGrounds[arena]);
  }
}

// With 25 stars the arenas 0 to 2 are open and none is marked as seen. The menu goes straight to
// 2, passing over 1, and saves 2 both as seen and as selected, which is what keeps the next start
// quiet.
TEST_F(ArenaSelectionTest, ReachingAnArenaJumpsToItOnceWithTheUnlockAnimation) {
  saveAfterFirstMatch(25);
  PrefsStore::SetInt("mapSelected", 0);
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(menu->chosenArena, 2) << "the newest arena, not arena 1";
  EXPECT_EQ(PrefsStore::GetInt("seenArenaUnlocked", 0), 2);
  EXPECT_EQ(PrefsStore::GetInt("mapSelected", -1), 2);
  EXPECT_TRUE(playButton()->interactable);
  EXPECT_TRUE(part("LeftArrow")->activeSelf());

  // The lock fades away over 1.5 s, the reward sound comes after 1 s, the glow grows and pulses.
  GameObject* lock = part("Lock");
  EXPECT_TRUE(lock->activeSelf());
  // The checks fall around the marks of the animation: at 0.8 s the fade has begun and the sound
  // is still to come, at 1.2 s it has played once, and at 1.7 s the lock is gone.
  runSeconds(0.8);
  EXPECT_LT(lock->GetComponent<Image>()->alpha(), 0.9f);
  auto playedReward = [] {
    auto all = SoundBoard::playedEffects();
    return std::count(all.begin(), all.end(), SoundEffect::CLAIM_REWARD);
  };
  EXPECT_EQ(playedReward(), 0);
  runSeconds(0.4);
  EXPECT_EQ(playedReward(), 1);
  runSeconds(0.5);
  EXPECT_FALSE(lock->activeSelf());
  // The faded lock is switched off with its alpha back at full; otherwise the next locked arena
  // would show an invisible lock.
  EXPECT_FLOAT_EQ(lock->GetComponent<Image>()->alpha(), 1.0f);
  runSeconds(2);
  EXPECT_GT(part("Shine")->transform().localScale.x, 0.95f);

  // The next start shows arena 2 without the animation.
  SoundBoard::ClearEffectHistory();
  // The menu is loaded again on the same store, with the sound history emptied, so the reward
  // sound of the first start is not counted here.
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(menu->chosenArena, 2);
  EXPECT_FALSE(part("Lock")->activeSelf());
  // Long enough to pass the 1 s mark at which the sound would have played.
  runSeconds(1.5);
  EXPECT_EQ(playedReward(), 0);
  EXPECT_LT(part("Shine")->transform().localScale.x, 0.05f);
}

}  // namespace
