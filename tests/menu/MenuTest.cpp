// The menu scene as a player meets it: what a first start shows, swiping and the bottom bar, the
// sound switches, the name popup, the play button and the coin animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/SoundBoard.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "menu/CoinAnimator.h"
#include "menu/MenuTestSupport.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "profile/PlayerData.h"
#include "shell/LocalizationManager.h"
#include "tutorial/TutorialManager.h"

using namespace eng;
using namespace menutest;

namespace {

// The tests write the save keys they need to PrefsStore before loadMenu, because the menu takes
// its state from the save while it starts. They then act through taps, swipes, injected keys or
// direct calls, let simulated time pass, and compare scene objects, saved keys and played effects.
// Two parameterised suites run one body over a table, for the tutorial phases and for the swipes.
// Several tests save tutorialStage 9 first, since a running tutorial clears dragAllowed and its
// popups get in the way. Pointers into the scene belong to the latest loadMenu and must be fetched
// again after another one.
class MenuTest : public MenuFixture {};

// Splits at commas and keeps empty fields: "a,b" gives two entries, "a," gives "a" and an empty
// one, and an empty list gives a single empty entry, because the loop still runs when start equals
// the size.
std::vector<std::string> entries(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    // The last entry has no comma behind it, so the end of the text stands in for one. That puts
    // start at size + 1 and ends the loop.
    if (comma == std::string::npos) comma = list.size();
    out.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// Searches the whole effect history, so a check that something did not play needs
// ClearEffectHistory before the action.
bool played(SoundEffect effect) {
  auto all = SoundBoard::playedEffects();
  return std::find(all.begin(), all.end(), effect) != all.end();
}

// No key is written before the load, so the values below are the ones an empty save produces.
TEST_F(MenuTest, AFirstStartShowsTheStartingCollectionGoldAndArenaAndOpensThePlayPhase) {
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(menu->playerData->ownedCards.size(), 22u);
  EXPECT_EQ(textOf("GUI/Screens/Main/TopBar/Gold/Text"), "500<sprite=1>");
  EXPECT_EQ(textOf("GUI/Screens/Store/GoldPanel/Text"), "500<sprite=1>");
  EXPECT_EQ(textOf("GUI/Screens/Main/StarTrack/Stars/Text"), "0<sprite=0>");
  EXPECT_EQ(textOf("GUI/Screens/Main/TopBar/PlayerInfo/Icon"), "Player");

  // Arena 0 as the scene shows it; the choice is not touched, nothing is saved for it.
  EXPECT_EQ(menu->chosenArena, 0);
  EXPECT_EQ(menu->unlockedArenas, 1);
  EXPECT_FALSE(PrefsStore::HasKey("mapSelected"));
  EXPECT_EQ(textOf("GUI/Screens/Main/ArenaCard/Title"), "Arena 1");
  EXPECT_EQ(textOf("GUI/Screens/Main/ArenaCard/WinBonus"), "Win: 100<sprite=1>");
  // Arena 0 is the lowest index, so there is nothing to step back to.
  EXPECT_FALSE(find("GUI/Screens/Main/ArenaCard/LeftArrow")->activeSelf());

  // The twelve deck places hold the starting deck in order.
  const auto deck = entries(PlayerData::DEFAULT_OWNED_CARDS);
  // Stops the test here on a wrong count, since the loop below indexes twelve places.
  ASSERT_EQ(menu->deckSlots.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    Card* card = menu->deckSlots[i]->heldCard();
    ASSERT_NE(card, nullptr) << "deck place " << i;
    // Entry gives the card in the form the owned list uses, so text is compared with text. The
    // deck is expected to be the first 12 of the 22 owned entries.
    EXPECT_EQ(PlayerData::Entry(*card), deck[i]) << "deck place " << i;
  }

  TutorialManager* tutorial = menu->tutorialManager.get();
  ASSERT_NE(tutorial, nullptr);
  // Compares the whole list, so an extra phase requested during the start would fail as well.
  EXPECT_EQ(tutorial->activations(), std::vector<TutorialPhase>{TutorialPhase::PLAY});
  EXPECT_FALSE(ui()->dragAllowed) << "the tutorial holds the swipes back";

  // The menu switches music and effects on; their icons say so.
  EXPECT_TRUE(SoundBoard::musicEnabled);
  EXPECT_TRUE(SoundBoard::soundEnabled);
  // Index 0 of musicIcons is the picture for "on", index 1 the one for "off".
  EXPECT_EQ(find("GUI/Settings/Panel/List/Content/MusicRow/Music")->GetComponent<Image>()->sprite, ui()->musicIcons[0]);
  EXPECT_FALSE(find("GUI/BlinkCover")->activeSelf());
}

// Two stars are enough to finish the guide; the phase cases below use one star, which keeps it
// running.
TEST_F(MenuTest, APlayerWithTwoStarsEndsTheTutorialAtTheNextStart) {
  saveAfterFirstMatch(2);
  ASSERT_NE(loadMenu(), nullptr);
  // The fallback of -1 makes a key that was never written fail the check. The checkpoints in the
  // next line use 0 for the same reason.
  EXPECT_EQ(PrefsStore::GetInt("tutorialStage", -1), 9);
  for (const char* checkpoint : {"REWARD", "MERGE", "SHOP", "PACK"}) EXPECT_EQ(PrefsStore::GetInt(checkpoint, 0), 1);
  EXPECT_TRUE(ui()->dragAllowed);
  EXPECT_FALSE(menu->tutorialManager->isActive());
}

// Which guide phase a menu start asks for, by the checkpoints reached (one star: the tutorial runs).
struct PhaseCase {
  // Also becomes the test's name through the generator below, so it must be unique and made of
  // letters and digits.
  const char* name;
  bool firstMatchDone;
  // Checkpoint keys saved as 1 before the scene loads.
  std::vector<const char*> reached;
  // The complete list of phases expected right after the start-up frame, in order.
  std::vector<TutorialPhase> requested;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PhaseCase. Without it a failure would print the case as raw bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class MenuPhaseTest : public MenuFixture, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(MenuPhaseTest, TheMenuStartResumesTheTutorialAtTheFirstOpenStep) {
  const PhaseCase& c = GetParam();
  PrefsStore::SetInt("stars", 1);
  // When the first match is still ahead the key stays absent instead of being set to 0, as on a
  // real first start.
  if (c.firstMatchDone) PrefsStore::SetInt("tutorialCompleted", 1);
  for (const char* checkpoint : c.reached) PrefsStore::SetInt(checkpoint, 1);
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(menu->tutorialManager->activations(), c.requested);
  EXPECT_FALSE(ui()->dragAllowed);
}

// PackToOpen expects SHOP just like ShopToVisit: right after the start only that phase has been
// requested. PACK follows once a slide's time has passed, which the next test covers.
INSTANTIATE_TEST_SUITE_P(
    Phases, MenuPhaseTest,
    ::testing::Values(PhaseCase{"FirstMatchAhead", false, {}, {TutorialPhase::PLAY}},
                      PhaseCase{"StarToClaim", true, {}, {TutorialPhase::CLAIM_STAR}},
                      PhaseCase{"DeckToEdit", true, {"REWARD"}, {TutorialPhase::EDIT_DECK}},
                      PhaseCase{"ShopToVisit", true, {"REWARD", "MERGE"}, {TutorialPhase::SHOP}},
                      PhaseCase{"PackToOpen", true, {"REWARD", "MERGE", "SHOP"}, {TutorialPhase::SHOP}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ThePackStepHoldsTheStoreButtonForASlideThenAsksForThePackPhase) {
  saveAfterFirstMatch(1);
  for (const char* checkpoint : {"REWARD", "MERGE", "SHOP"}) PrefsStore::SetInt(checkpoint, 1);
  ASSERT_NE(loadMenu(), nullptr);
  Button* store = menu->leftButton.get();
  EXPECT_FALSE(store->interactable);
  // The 0.1 s on top of the slide time lets the delayed step run before the button is checked.
  runSeconds(ui()->screenSwitchTime + 0.1);
  EXPECT_TRUE(store->interactable);
  EXPECT_EQ(menu->tutorialManager->activations(),
            (std::vector<TutorialPhase>{TutorialPhase::SHOP, TutorialPhase::PACK}));
}

// Swipes start on the arena card (no control there) and run horizontally by `dx` pixels (positive:
// the finger moves right).
struct SwipeCase {
  const char* name;
  // The screen shown when the finger goes down.
  MenuScreens from;
  // Finger travel in pixels on the 1080 wide test screen.
  float dx, dy;
  MenuScreens expected;
};

void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class MenuSwipeTest : public MenuFixture, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(MenuSwipeTest, ASwipeSlidesToTheNeighbourScreenOnlyWhenLongAndHorizontal) {
  const SwipeCase& c = GetParam();
  PrefsStore::SetInt("tutorialStage", 9);
  ASSERT_NE(loadMenu(), nullptr);
  // The table is built around this threshold, 1080 / 5 = 216 pixels. If the screen width or the
  // divisor changes, the 216 and 217 cases must change too, so the test stops here.
  ASSERT_EQ(ui()->requiredDifference, 1080 / 5);
  ASSERT_EQ(ui()->currScreen, MenuScreens::MAIN) << "the strip starts on the main screen";
  if (c.from != MenuScreens::MAIN) {
    // One second lets this slide finish first; the swipe under test would otherwise start on a
    // moving strip.
    menu->SwitchScreen(c.from);
    runSeconds(1);
  }
  swipe({540, 1300}, {c.dx, c.dy});
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, c.expected);
  // The screen value alone could be right while the strip stands elsewhere, so its position is
  // checked too, within half a pixel.
  EXPECT_NEAR(find("GUI/Screens")->transform().position().x, MenuUIManager::StripX(c.expected, 1080), 0.5f);
}

// The comparison with 216 is strict: -216 stays and -217 moves. MostlyVerticalStays travels 300
// pixels sideways, well past the threshold, so only the equally large vertical part can hold it
// back. The two 400 pixel swipes that stay are at the ends of the strip, which runs store, main,
// collection from left to right.
INSTANTIATE_TEST_SUITE_P(
    Swipes, MenuSwipeTest,
    ::testing::Values(SwipeCase{"ExactlyTheThresholdLeftStays", MenuScreens::MAIN, -216, 0, MenuScreens::MAIN},
                      SwipeCase{"OnePixelMoreLeftShowsTheCollection", MenuScreens::MAIN, -217, 0, MenuScreens::INVENTORY},
                      SwipeCase{"OnePixelMoreRightShowsTheStore", MenuScreens::MAIN, 217, 0, MenuScreens::STORE},
                      SwipeCase{"MostlyVerticalStays", MenuScreens::MAIN, -300, 300, MenuScreens::MAIN},
                      SwipeCase{"LeftOnTheCollectionStays", MenuScreens::INVENTORY, -400, 0, MenuScreens::INVENTORY},
                      SwipeCase{"RightOnTheStoreStays", MenuScreens::STORE, 400, 0, MenuScreens::STORE},
                      SwipeCase{"LeftOnTheStoreReturnsToMain", MenuScreens::STORE, -400, 0, MenuScreens::MAIN}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, PopupsHoldTheSwipesTogetherAndEachGivesBackItsOwnHold) {
  PrefsStore::SetInt("tutorialStage", 9);
  ASSERT_NE(loadMenu(), nullptr);
  // The merge's input blocker and a popup over it, taken down in the other order.
  ui()->ToggleInputBlocker(true);
  ui()->HoldSwipes(true);
  // Drops one of two holds. A plain on/off flag would free the swipes here, so the holds have to
  // be counted or kept apart.
  ui()->ToggleInputBlocker(false);
  swipe({540, 1300}, {-400, 0});
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, MenuScreens::MAIN) << "the popup still holds the swipes";
  ui()->HoldSwipes(false);
  swipe({540, 1300}, {-400, 0});
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, MenuScreens::INVENTORY) << "both holds given back";
  // The holds work beside dragAllowed and must not write to it, or closing a popup could undo what
  // the tutorial has set.
  EXPECT_TRUE(ui()->dragAllowed) << "the tutorial's choice is left alone";
}

TEST_F(MenuTest, TheBottomBarSlidesTheStripHidesTheOtherScreensAndTintsItsButtons) {
  PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/BottomPanel/LeftButton");
  EXPECT_TRUE(played(SoundEffect::UI_CLICK));
  // The tap takes only two frames, so the slide it started is still under way, which the refused
  // switch below relies on.
  EXPECT_TRUE(ui()->isCurrentlySwitching());
  // A second switch while the strip moves is refused.
  menu->SwitchScreen(MenuScreens::INVENTORY);
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, MenuScreens::STORE);
  // The store is left of the main screen, so the strip moves right, to 1.5 * 1080 = 1620.
  EXPECT_NEAR(find("GUI/Screens")->transform().position().x, 1.5f * 1080, 0.5f);
  EXPECT_TRUE(find("GUI/Screens/Store")->activeSelf());
  EXPECT_FALSE(find("GUI/Screens/Main")->activeSelf());
  EXPECT_FALSE(find("GUI/Screens/Inventory")->activeSelf());
  // The store's entry is index 2 although its button is the left one, so the array does not follow
  // the bar from left to right.
  EXPECT_EQ(menu->menuButtons[2]->color, menu->chosenButtonColor);
  EXPECT_EQ(menu->menuButtons[1]->color, menu->otherButtonColor);

  // Goes from one end of the strip to the other, past the main screen, in a single switch.
  tap("GUI/BottomPanel/RightButton");
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, MenuScreens::INVENTORY);
  EXPECT_TRUE(find("GUI/Screens/Inventory")->activeSelf());
  EXPECT_FALSE(find("GUI/Screens/Store")->activeSelf());

  // With the settings open no screen switch happens.
  menu->ToggleSettings();
  menu->SwitchScreen(MenuScreens::MAIN);
  runSeconds(1);
  EXPECT_EQ(ui()->currScreen, MenuScreens::INVENTORY);
}

TEST_F(MenuTest, TheSoundSwitchesSaveTheirStateShowItAndSilenceTheEffects) {
  PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  ASSERT_TRUE(find("GUI/Settings")->activeSelf());
  Image* music = find("GUI/Settings/Panel/List/Content/MusicRow/Music")->GetComponent<Image>();
  Image* sound = find("GUI/Settings/Panel/List/Content/SoundRow/Sound")->GetComponent<Image>();

  tap("GUI/Settings/Panel/List/Content/MusicRow/Music");
  EXPECT_FALSE(SoundBoard::musicEnabled);
  // The fallback is the opposite of the expected value, so a key that was never saved fails. The
  // checks below choose theirs the same way.
  EXPECT_EQ(PrefsStore::GetInt("musicEnabled", 1), 0);
  EXPECT_EQ(music->sprite, ui()->musicIcons[1]);
  tap("GUI/Settings/Panel/List/Content/MusicRow/Music");
  EXPECT_EQ(PrefsStore::GetInt("musicEnabled", 0), 1);
  EXPECT_EQ(music->sprite, ui()->musicIcons[0]);

  tap("GUI/Settings/Panel/List/Content/SoundRow/Sound");
  EXPECT_EQ(PrefsStore::GetInt("soundEnabled", 1), 0);
  EXPECT_EQ(sound->sprite, ui()->effectsIcons[1]);
  // The earlier taps were made with effects on and left clicks in the history, so it is emptied
  // before the silent tap.
  SoundBoard::ClearEffectHistory();
  tap("GUI/Settings/Panel/Close");
  EXPECT_FALSE(find("GUI/Settings")->activeSelf());
  EXPECT_FALSE(played(SoundEffect::UI_CLICK)) << "effects are off";

  // The next start reads the saved switches back.
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_FALSE(SoundBoard::soundEnabled);
  // Looked up again because the music and sound pointers above belong to the scene that the second
  // load replaced.
  EXPECT_EQ(find("GUI/Settings/Panel/List/Content/SoundRow/Sound")->GetComponent<Image>()->sprite, ui()->effectsIcons[1]);
}

TEST_F(MenuTest, TheNamePopupShowsTypedMarkupLiterallyLimitsTheLengthAndIgnoresABlankName) {
  PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
  ASSERT_NE(loadMenu(), nullptr);
  auto field = [&] { return find("GUI/NamePopup/Body/Field")->GetComponent<InputField>(); };
  // Runs one full visit to the popup. Its check of the starting text also tests the visit before
  // it: after Cancel the field must show the old name again, not "Zed".
  auto rename = [&](const std::string& typed) {
    tap("GUI/Screens/Main/TopBar/PlayerInfo/Button");
    EXPECT_TRUE(find("GUI/NamePopup")->activeSelf());
    EXPECT_EQ(field()->text(), menu->playerData->name) << "the field starts with the current name";
    field()->setText(typed);
    tap("GUI/NamePopup/Body/Confirm");
    EXPECT_FALSE(find("GUI/NamePopup")->activeSelf());
  };
  Text* label = menu->nameText();
  ASSERT_NE(label, nullptr);

  rename("<sprite=0>Bob");
  EXPECT_EQ(PrefsStore::GetString("name", ""), "<sprite=0>Bob");
  // Had the tag been read as markup, an icon would replace it and the plain text would lose those
  // characters.
  EXPECT_EQ(label->plainText(), "<sprite=0>Bob") << "markup is shown as typed";

  rename("   ");
  EXPECT_EQ(PrefsStore::GetString("name", ""), "<sprite=0>Bob") << "a blank name keeps the old one";
  EXPECT_EQ(label->getText(), "<sprite=0>Bob");

  // Cancel leaves everything as it was.
  tap("GUI/Screens/Main/TopBar/PlayerInfo/Button");
  field()->setText("Zed");
  tap("GUI/NamePopup/Body/Cancel");
  EXPECT_EQ(PrefsStore::GetString("name", ""), "<sprite=0>Bob");

  // The longest name the field takes fits its label.
  const int limit = field()->characterLimit;
  // The limit is cast to size_t below, where a negative value would ask for an enormous string and
  // 0 would give a blank name.
  ASSERT_GT(limit, 0);
  // W is among the widest letters, so a full row of them is close to the worst case for the
  // label's width.
  rename(std::string(static_cast<size_t>(limit), 'W'));
  EXPECT_EQ(label->getText(), std::string(static_cast<size_t>(limit), 'W'));
  const RichLayout& layout = label->layout();
  EXPECT_FALSE(layout.overflowed);
  EXPECT_LE(layout.width, label->transform().rect().w + 0.5f);
  EXPECT_LE(layout.lines.size(), 1u);
}

TEST_F(MenuTest, PlayWithAnEmptyDeckPlaceStaysInTheMenuAndSaysWhy) {
  ASSERT_NE(loadMenu(), nullptr);
  // Empties the fifth place, which leaves eleven cards, one short of a full deck.
  menu->deckSlots[4]->ClearSlot();
  engine->Frame(false);
  LogCapture log;
  tap("GUI/Screens/Main/Play");
  // Gives a scene change time to happen, so that still being in "Menu" afterwards means something.
  engine->RunFrames(3);
  EXPECT_TRUE(log.contains("DECK NOT FULL"));
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_FALSE(PrefsStore::HasKey("mapSelected"));
  ASSERT_TRUE(find("GUI/DeckNotFull")->activeSelf());
  EXPECT_EQ(textOf("GUI/DeckNotFull"), "Your deck needs 12 cards. Fill the empty places in the Collection!");
  // Waits for the time the notice stands, then its fade, then a small margin.
  runSeconds(MenuManager::NOTICE_SECONDS + MenuManager::NOTICE_FADE + 0.2);
  EXPECT_FALSE(find("GUI/DeckNotFull")->activeSelf()) << "the notice goes away by itself";
}

TEST_F(MenuTest, PlayWithAFullDeckSavesTheArenaAndStartsTheMatch) {
  saveAfterFirstMatch(30);
  PrefsStore::SetInt("mapSelected", 1);
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/Play");
  engine->RunFrames(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "GamePlay");
  // The saved 1 is replaced: with 30 stars the start picks index 2, and pressing play writes that
  // to the save. The menu pointer is not used here because its scene has been left.
  EXPECT_EQ(PrefsStore::GetInt("mapSelected", -1), 2) << "the newest unlocked arena was chosen at start";
}

TEST_F(MenuTest, CoinsFlyOneAfterAnotherAndClinkOnArrival) {
  ASSERT_NE(loadMenu(), nullptr);
  CoinAnimator* coins = find("MenuManager")->GetComponent<CoinAnimator>();
  ASSERT_EQ(coins->coins.size(), 5u);
  EXPECT_FLOAT_EQ(coins->FlightTime(), 0.24f);
  SoundBoard::ClearEffectHistory();
  const double start = Time::time();
  menu->AddGold(250, true);
  // Text and save already show 500 + 250 = 750 while the coins are still flying, so the amount
  // does not depend on the animation finishing.
  EXPECT_EQ(textOf("GUI/Screens/Main/TopBar/Gold/Text"), "750<sprite=1>");
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 750);
  EXPECT_TRUE(find("GUI/Coins")->activeSelf());

  std::vector<double> clinks;
  // Kept across calls so that each effect is looked at once and gets the time of the frame in
  // which it first appeared. This relies on the history not being cleared during the wait.
  size_t seen = 0;
  runUntil(
      [&] {
        auto all = SoundBoard::playedEffects();
        for (; seen < all.size(); ++seen)
          if (all[seen] == SoundEffect::COIN) clinks.push_back(Time::time() - start);
        return clinks.size() == 5;
      },
      3);
  // The result of runUntil is not used, so a timeout shows up here, before front() and back()
  // could be called on an empty list.
  ASSERT_EQ(clinks.size(), 5u);
  EXPECT_NEAR(clinks.front(), 0.24, 0.04);
  // Five starts spread over 0.4 s are 0.1 s apart, so the last clink is due at 0.64 s. The
  // tolerance allows for times falling on whole frames.
  EXPECT_NEAR(clinks.back(), 0.4 + 0.24, 0.04) << "the last coin starts 0.4 s after the first";
  engine->Frame(false);
  EXPECT_FALSE(find("GUI/Coins")->activeSelf());
}

TEST_F(MenuTest, TheDeckBonusPopupExplainsTheBonusOrHowToGetOne) {
  const std::pair<Deck::BonusName, const char*> keys[] = {
      {Deck::BonusName::NONE, "Info_2"},         {Deck::BonusName::BUILDER, "Folk_bonus"},
      {Deck::BonusName::FRENZY, "Goblin_bonus"}, {Deck::BonusName::STEALTH, "Hunter_bonus"},
      {Deck::BonusName::SORCERY, "Wizard_bonus"}, {Deck::BonusName::PLAGUE, "Undead_bonus"},
      {Deck::BonusName::DEFENSE, "Knight_bonus"}};
  // BonusKey is static, so the table is checked before a scene exists.
  for (const auto& [bonus, key] : keys) EXPECT_EQ(MenuUIManager::BonusKey(bonus), key);

  PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
  ASSERT_NE(loadMenu(), nullptr);
  ui()->ToggleBonusPopup(true, Deck::BonusName::PLAGUE);
  EXPECT_TRUE(find("GUI/BonusPopup")->activeSelf());
  EXPECT_EQ(textOf("GUI/BonusPopup/Text"), LocalizationManager::Localize("Undead_bonus"));
  // A tap anywhere on the dimmed screen closes it.
  tap("GUI/BonusPopup");
  EXPECT_FALSE(find("GUI/BonusPopup")->activeSelf());
}

TEST_F(MenuTest, DeveloperKeysGrantGoldAndStarsOnlyInDeveloperMode) {
  ASSERT_NE(loadMenu(), nullptr);
  Input::InjectKey("n");
  Input::InjectKey("s");
  engine->Frame(false);
  // Both keys were pressed with developer mode off, so the starting 500 must be untouched.
  EXPECT_EQ(menu->GetCurrentGold(), 500);
  Application::setDev(true);
  Input::InjectKey("n");
  engine->Frame(false);
  Input::InjectKey("s");
  engine->Frame(false);
  // The switch is global, so it is turned off before the checks and cannot leak into later tests.
  Application::setDev(false);
  EXPECT_EQ(menu->GetCurrentGold(), 10500);
  // Exactly 1 also shows that the first "s" press, outside developer mode, granted nothing.
  EXPECT_EQ(PrefsStore::GetInt("stars", 0), 1);
  EXPECT_EQ(textOf("GUI/Screens/Main/StarTrack/Stars/Text"), "1<sprite=0>");
}

}  // namespace
