// The match tests' fixture: a fresh save, the real match scene, pointer gestures and crafted boards.
#include "match/MatchTestSupport.h"

#include "cards/Deck.h"
#include "match/ComputerPlayer.h"
#include "match/GameplayTutorial.h"
#include "match/MatchSnapshot.h"

#include "cards/CardLoader.h"
#include "platform/Button.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace matchtest {

// Drives the real match scene through a headless engine. Loading seeds the random generator, loads
// the scene, runs one frame and leaves `gm` pointing at the scene's GameManager, through which the
// slot, tile and move helpers work. Gestures inject pointer events and run a frame to have them
// handled, while the waiting loops step frames against simulated time. A match must be loaded
// before helpers that reach into `gm` are called, and the pointer is good only until the next
// scene load or the end of the engine.
void savePlayedProfile(int gold, int stars, int skillDiff, int arena) {
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("gold", gold);
  PrefsStore::SetInt("stars", stars);
  PrefsStore::SetInt("skillDiff", skillDiff);
  PrefsStore::SetInt("mapSelected", arena);
}

void MatchFixture::SetUp() {
  engine = test::headlessEngine(drawFrames, width, height);
  ads = std::make_shared<LocalAdService>(false);
  AdService::SetInstance(ads);
}

void MatchFixture::TearDown() {
  // `gm` is a plain pointer into the engine's scene, so it is cleared before the engine goes.
  gm = nullptr;
  engine.reset();
}

GameManager* MatchFixture::loadMatch(uint64_t seed) {
  // A new match, not the one a test just left (it was saved as a match in progress).
  MatchSnapshot::Clear();
  return loadSavedMatch(seed);
}

GameManager* MatchFixture::loadSavedMatch(uint64_t seed) {
  Random::InitState(seed);
  lastSeed = seed;
  // Cleared before the load, so a failed load leaves null and not a pointer into the scene before
  // it.
  gm = nullptr;
  if (!SceneManager::LoadSceneNow("GamePlay")) return nullptr;
  engine->Frame(false);
  GameObject* o = SceneManager::Find("GameManager");
  gm = o ? o->GetComponent<GameManager>() : nullptr;
  return gm;
}

GameManager* MatchFixture::startMatch(PlayerIndex first, uint64_t seed) {
  // Only a missing or zero flag is changed; a profile saved by the test beforehand stays as it is.
  if (PrefsStore::GetInt("tutorialCompleted", 0) == 0) PrefsStore::SetInt("tutorialCompleted", 1);
  // The coin is the game's own; look for a seed that lands it on the wanted side.
  for (uint64_t s = seed; s < seed + 64; ++s) {
    // Each try loads the whole scene anew, with seeds from `seed` to `seed + 63`. `lastSeed` ends
    // up as the one that was taken, which need not be the one asked for.
    GameManager* m = loadMatch(s);
    if (!m) return nullptr;
    if (m->playerOnTurn == first) return m;
  }
  ADD_FAILURE() << "no seed near " << seed << " lets that side begin";
  return nullptr;
}

GameManager* MatchFixture::startFirstMatch() {
  PrefsStore::DeleteKey("tutorialCompleted");
  return loadMatch(7);
}

void MatchFixture::press(Vec2 p) {
  // The pointer is moved first, so the press does not start from wherever the last gesture left
  // it.
  Input::InjectPointerMove(p);
  Input::InjectPointerDown(p);
  engine->Frame(false);
}

void MatchFixture::moveTo(Vec2 p) {
  Input::InjectPointerMove(p);
  engine->Frame(false);
}

void MatchFixture::release(Vec2 p) {
  Input::InjectPointerUp(p);
  engine->Frame(false);
}

void MatchFixture::tap(GameObject* o) {
  ASSERT_NE(o, nullptr);
  // The centre is taken once, so the release lands on the pressed point even if the object moves
  // or grows under the press.
  Vec2 c = centre(o);
  press(c);
  release(c);
}

void MatchFixture::dragTo(int slot, Vec2 to) {
  Vec2 from = centre(slotObject(slot));
  press(from);
  constexpr int STEPS = 8;
  // One frame per step: a drag of 80 pixels moves 10 at a time, and the eighth step is at the
  // target before the release. Without the cast, i / STEPS would be integer division and stay 0
  // until the last step.
  for (int i = 1; i <= STEPS; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / STEPS));
  release(to);
}

void MatchFixture::drag(int slot, int tileIndex) { dragTo(slot, centre(tileObject(tileIndex))); }

Vec2 MatchFixture::centre(GameObject* o) { return o->transform().worldRect().center(); }

// Here and in the next two helpers the index must be in range and a match loaded; nothing is
// checked.
GameObject* MatchFixture::slotObject(int slot) const { return gm->handSlots[slot]->gameObject(); }
GameObject* MatchFixture::tileObject(int index) const { return gm->board->tiles[index]->gameObject(); }
Card* MatchFixture::handCard(int slot) const { return gm->handSlots[slot]->card.get(); }

bool MatchFixture::runUntil(const std::function<bool()>& done, double seconds) {
  double until = Time::time() + seconds;
  // The condition is tested before the first frame, so one that already holds costs no frame.
  while (!done()) {
    if (Time::time() > until) return false;
    engine->Frame(false);
  }
  return true;
}

bool MatchFixture::playerCanPlace() const {
  return gm && gm->GameOn && gm->playerOnTurn == PlayerIndex::PLAYER && gm->turnAvailable && gm->timeIsRunnig;
}

void MatchFixture::computerMoves() {
  // A hovering slot means a card is already picked up; a second one must not be selected over it.
  if (!gm || !playerCanPlace() || gm->hoveringSlot) return;
  int slot = -1, tileIndex = -1;
  GameplayTutorial* t = gm->tutorialManager.get();
  // Two turns share one entry of the script: turns 0 and 1 give entry 0, turns 4 and 5 give entry
  // 2. Past the end of the script the computer player chooses.
  int pair = gm->turn / 2;
  if (t && pair < static_cast<int>(t->cardToPlay.size())) {
    slot = t->cardToPlay[pair];
    tileIndex = t->playerTurns[pair];
  } else {
    ComputerPlayer player;
    player.activeBonus = gm->playerDeck ? gm->playerDeck->activeBonus : Deck::BonusName::NONE;
    auto move = player.ChooseMove(*gm, gm->handSlots);
    if (!move) return;
    slot = move->handSlot;
    // The move names its tile by pointer, but the hover call below takes an index, so the tile is
    // looked up by identity.
    for (size_t i = 0; i < gm->board->tiles.size(); ++i)
      if (gm->board->tiles[i].get() == move->tile.get()) tileIndex = static_cast<int>(i);
  }
  // The same calls a press on the hand card, the pointer entering the tile and the release make.
  gm->SelectHoveringSlot(slot);
  gm->StartTileHoover(tileIndex);
  gm->DeselectHover();
  gm->ExitTileHoover();
}

bool MatchFixture::playOn(const std::function<bool()>& stop, double seconds) {
  double until = Time::time() + seconds;
  while (Time::time() < until) {
    // Settlement is tested before `stop`, so it wins when both hold in the same frame. False can
    // mean either that `stop` held or that the time ran out; a caller that needs to know has to
    // test its own condition.
    if (gm && gm->settled()) return true;
    if (stop && stop()) return false;
    // The ad is dealt with before any move. If its button is not offered within 5 seconds, the
    // loop comes back here until its own time is up.
    if (GameObject* ad = houseAd(); ad && ad->activeInHierarchy()) {
      closeInterstitial(5);
      continue;
    }
    computerMoves();
    engine->Frame(false);
  }
  return false;
}

GameObject* MatchFixture::houseAd() const { return engine->persistentRoot()->Find(LocalAdService::OVERLAY_NAME); }

bool MatchFixture::closeInterstitial(double seconds) {
  GameObject* close = nullptr;
  bool offered = runUntil(
      [&] {
        GameObject* ad = houseAd();
        // Looked up anew in each check and kept in the outer variable, so the button tapped below
        // is the one that has just passed the test.
        close = ad ? ad->FindDeep("Close") : nullptr;
        Button* b = close ? close->GetComponent<Button>() : nullptr;
        return b && close->activeInHierarchy() && b->IsInteractable();
      },
      seconds);
  if (!offered) return false;
  tap(close);
  engine->RunFrames(2);
  return true;
}

Card* MatchFixture::makeCard(const std::string& id, PlayerIndex side) {
  // Returns null when the loader has no card to give.
  Card* c = CardLoader::GetEmptyCard();
  if (c) c->Init(id, side == PlayerIndex::PLAYER, Rarity::COMMON);
  return c;
}

Card* MatchFixture::put(int tileIndex, const std::string& id, PlayerIndex side) {
  Card* c = makeCard(id, side);
  tile(tileIndex)->PlaceCard(c, static_cast<int>(side));
  return c;
}

void MatchFixture::fillBoard(const std::vector<int>& playerTiles) {
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    Tile* t = tile(i);
    // Cards put down before the call and blocked tiles stay as they are, so a test places its
    // special cards first and fills up afterwards.
    if (t->card || t->IsBlocked()) continue;
    bool mine = std::find(playerTiles.begin(), playerTiles.end(), i) != playerTiles.end();
    put(i, "0102", mine ? PlayerIndex::PLAYER : PlayerIndex::ENEMY);
  }
}

}  // namespace matchtest
