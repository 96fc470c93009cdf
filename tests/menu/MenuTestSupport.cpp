// The menu tests' fixture: a fresh save, the real menu scene, finger gestures and clock waits.
#include "menu/MenuTestSupport.h"

#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "shell/LocalizationManager.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace menutest {

void saveAfterFirstMatch(int stars, int gold) {
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("stars", stars);
  PrefsStore::SetInt("gold", gold);
}

void MenuFixture::SetUp() {
  // The shared test environment starts every test on a fresh store, catalogue and sound board.
  engine = test::headlessEngine(drawFrames, width, height);
  // The tables are read (and the start-up language chosen) before the tests pick a language.
  LocalizationManager::Read("Localization");
  LocalizationManager::SetLanguage("English");
}

void MenuFixture::TearDown() {
  menu = nullptr;
  engine.reset();
}

MenuManager* MenuFixture::loadMenu() {
  menu = nullptr;
  if (!SceneManager::LoadSceneNow("Menu")) return nullptr;
  engine->Frame(false);
  menu = MenuManager::Find();
  return menu;
}

void MenuFixture::press(Vec2 p) {
  Input::InjectPointerMove(p);
  Input::InjectPointerDown(p);
  engine->Frame(false);
}

void MenuFixture::moveTo(Vec2 p) {
  Input::InjectPointerMove(p);
  engine->Frame(false);
}

void MenuFixture::release(Vec2 p) {
  Input::InjectPointerUp(p);
  engine->Frame(false);
}

namespace {
// A control in a scroll view is first scrolled into sight, as a player would (the settings rows).
void reveal(GameObject* o) {
  for (GameObject* p = o->parent(); p; p = p->parent()) {
    ScrollRect* s = p->GetComponent<ScrollRect>();
    GameObject* content = s ? s->content.get() : nullptr;
    if (!content) continue;
    const Rect view = (s->viewport ? s->viewport.get() : p)->transform().worldRect();
    const Rect r = o->transform().worldRect();
    if (r.y >= view.y && r.y + r.h <= view.y + view.h) return;
    Transform& t = content->transform();
    t.anchoredPosition.y += (view.center().y - r.center().y) / t.lossyScale().y;
    s->setVerticalNormalizedPosition(s->verticalNormalizedPosition());  // held within the ends
    s->StopMovement();
    return;
  }
}
}  // namespace

void MenuFixture::tap(GameObject* o) {
  ASSERT_NE(o, nullptr);
  reveal(o);
  Vec2 c = centre(o);
  press(c);
  release(c);
}

void MenuFixture::tap(const std::string& path) { tap(find(path)); }

void MenuFixture::swipe(Vec2 from, Vec2 delta) {
  press(from);
  constexpr int STEPS = 4;
  for (int i = 1; i <= STEPS; ++i) moveTo(from + delta * (static_cast<float>(i) / STEPS));
  release(from + delta);
}

void MenuFixture::runSeconds(double seconds) { engine->RunSeconds(seconds); }

bool MenuFixture::runUntil(const std::function<bool()>& done, double seconds) {
  double until = Time::time() + seconds;
  while (!done()) {
    if (Time::time() > until) return false;
    engine->Frame(false);
  }
  return true;
}

Vec2 MenuFixture::centre(GameObject* o) { return o->transform().worldRect().center(); }

GameObject* MenuFixture::find(const std::string& path) { return SceneManager::Find(path); }

std::string MenuFixture::textOf(const std::string& path) {
  GameObject* o = find(path);
  Text* t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
  return t ? t->getText() : "<no text at " + path + ">";
}

}  // namespace menutest
