// The collection screen inside the real menu scene.
#include "collection/CollectionTestSupport.h"

#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "profile/PlayerData.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace collectiontest {

namespace {
// Drives the collection screen of the Menu scene for tests. open() writes the saved player state,
// starts a headless engine, loads the scene and taps through to the screen. Tests then act through
// tap() and its variants and read the outcome from the live slots, the scene's objects or
// PrefsStore. The taps and slot queries rely on the engine and inventory that open() sets;
// TearDown() drops both, so another open() must come before further use.
constexpr const char* SCREEN = "GUI/Screens/Inventory";
constexpr const char* CONTENT = "ScrollView/Content/";
}  // namespace

// The deck must not be empty, because the second loop puts a comma before each entry: {"06000"}
// and {"02030"} give "06000,02030", but an empty deck would leave a leading comma.
std::string ownedList(const std::vector<std::string>& deck, const std::vector<std::string>& collection) {
  std::string out;
  for (const auto& e : deck) out += (out.empty() ? "" : ",") + e;
  for (const auto& e : collection) out += "," + e;
  return out;
}

// Pads the hero number to two digits and ends with the rarity digit: for '6', i = 3 gives "06030"
// and i = 11 gives "06110".
std::vector<std::string> deckOfHeroes(char faction) {
  std::vector<std::string> deck;
  for (int i = 0; i < 12; ++i) deck.push_back(std::string("0") + faction + (i < 10 ? "0" : "") + std::to_string(i) + "0");
  return deck;
}

// Reads width, height and drawFrames, so a test changes them before this call. A failed ASSERT
// leaves this function only; the test goes on, possibly with a null inventory.
void CollectionFixture::open(const std::string& ownedCards, int goldAmount, bool tutorial) {
  PrefsStore::SetInt("tutorialCompleted", 1);
  if (tutorial) {
    PrefsStore::SetInt("tutorialStage", 2);  // the EDIT_DECK guide was closed
    PrefsStore::SetInt("REWARD", 1);
    PrefsStore::SetInt("stars", 1);
  } else {
    PrefsStore::SetInt("tutorialStage", 9);
    PrefsStore::SetInt("stars", 3);
  }
  PrefsStore::SetInt("gold", goldAmount);
  PrefsStore::SetString("ownedCards", ownedCards);
  engine = test::headlessEngine(drawFrames, width, height);
  ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
  engine->RunFrames(3);
  GameObject* grid = SceneManager::Find(std::string(SCREEN) + "/" + CONTENT + "InventoryBounds/InventoryPanel");
  ASSERT_NE(grid, nullptr);
  inventory = grid->GetComponent<InventoryManager>();
  ASSERT_NE(inventory, nullptr);
  tap(SceneManager::Find("GUI/BottomPanel/RightButton"));
  run(1.5);
}

// inventory points into the running scene, so it is cleared along with the engine. Both steps work
// on null too, as happens when the framework calls this after restart().
void CollectionFixture::TearDown() {
  inventory = nullptr;
  engine.reset();
}

void CollectionFixture::restart() {
  TearDown();
  test::resetGlobalState();
}

void CollectionFixture::run(double seconds) { engine->RunSeconds(seconds, false); }

// The point is fixed before the press, so the object is not needed afterwards: x 100 and w 40
// press at 120. Frames run between press and release so that they arrive separately.
void CollectionFixture::tap(GameObject* object) {
  ASSERT_NE(object, nullptr);
  Rect r = object->transform().worldRect();
  Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  Input::InjectPointerDown(at);
  engine->RunFrames(2);
  Input::InjectPointerUp(at);
  engine->RunFrames(2);
}

void CollectionFixture::tap(const std::string& pathInScreen) { tap(find(pathInScreen)); }

void CollectionFixture::tapDeck(int index) { tap(deckSlot(index)->gameObject()); }
void CollectionFixture::tapGrid(int index) {
  // The grid scrolls: bring the slot into view first, as a player would.
  CardSlot* slot = gridSlot(index);
  if (ScrollRect* sr = inventory->scrollPanel.get()) {
    Rect view = sr->gameObject()->transform().worldRect();
    Rect at = slot->transform().worldRect();
    // A partly hidden slot is scrolled too. The shift brings its centre to the view's centre: view
    // y 100, h 400 and slot y 600, h 50 give 300 - 625 = -325.
    if (at.y < view.y || at.y + at.h > view.y + view.h) {
      Transform& content = inventory->content->transform();
      content.anchoredPosition.y += (view.y + view.h / 2) - (at.y + at.h / 2);
      engine->RunFrames(2);
    }
  }
  tap(slot->gameObject());
}
void CollectionFixture::tapAnvil(int index) { tap(inventory->anvilSlots[index]->gameObject()); }
void CollectionFixture::tapSell(int index) { tap(inventory->sellSlots[index]->gameObject()); }

GameObject* CollectionFixture::screen() const { return SceneManager::Find(SCREEN); }

// The first match wins: under the screen, then under its scroll content, then from the scene root,
// which is how "GUI/BottomPanel/RightButton" is reached.
GameObject* CollectionFixture::find(const std::string& path) const {
  GameObject* s = screen();
  if (GameObject* o = s ? s->Find(path) : nullptr) return o;
  if (GameObject* o = s ? s->Find(CONTENT + path) : nullptr) return o;
  return SceneManager::Find(path);
}

CardSlot* CollectionFixture::deckSlot(int index) const { return inventory->deckSlots.at(index).get(); }
CardSlot* CollectionFixture::gridSlot(int index) const { return inventory->inventorySlots.at(index).get(); }
Card* CollectionFixture::deckCard(int index) const { return deckSlot(index)->heldCard(); }
Card* CollectionFixture::gridCard(int index) const { return gridSlot(index)->heldCard(); }

std::string CollectionFixture::entry(const CardSlot* slot) {
  const Card* c = slot ? slot->heldCard() : nullptr;
  return c ? PlayerData::Entry(*c) : "";
}

// Empty places stay in as "", so position i here is deckSlot(i).
std::vector<std::string> CollectionFixture::deckEntries() const {
  std::vector<std::string> out;
  for (auto& s : inventory->deckSlots) out.push_back(entry(s.get()));
  return out;
}

std::vector<std::string> CollectionFixture::gridEntries() const {
  std::vector<std::string> out;
  for (auto& s : inventory->inventorySlots)
    if (!entry(s.get()).empty()) out.push_back(entry(s.get()));
  return out;
}

std::string CollectionFixture::saved() const { return PrefsStore::GetString("ownedCards", ""); }
// The default of -1 tells a missing key from a balance of 0.
int CollectionFixture::gold() const { return PrefsStore::GetInt("gold", -1); }

// A missing object also counts as not shown, so a mistyped path gives false.
bool CollectionFixture::shown(const std::string& path) const {
  GameObject* o = find(path);
  return o && o->activeInHierarchy();
}

// A missing object or Text yields a message with the path, so a failed comparison shows where it
// looked.
std::string CollectionFixture::textOf(const std::string& path) const {
  GameObject* o = find(path);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->getText() : "<no text at " + path + ">";
}

}  // namespace collectiontest
