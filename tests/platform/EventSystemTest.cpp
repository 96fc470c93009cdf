// Pointer routing: presses, clicks, and enter/exit while the pointer is held (dragging onto tiles).
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

GameObject* box(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().anchoredPosition = pos;
  o->transform().sizeDelta = size;
  o->AddComponent<Image>();
  return o;
}

// Window pixels of a point given in reference units from the screen centre (canvas scale 1 here).
Vec2 at(Vec2 ref) { return {540 + ref.x, 1200 + ref.y}; }

TEST(EventSystem, EnterAndExitFireWhileThePointerIsHeld) {
  auto engine = test::headlessEngine();
  GameObject* hand = box("Hand", {0, -800}, {200, 200});
  std::vector<std::string> events;
  auto* handTrigger = hand->AddComponent<EventTrigger>();
  handTrigger->pointerDown.AddListener([&] { events.push_back("down hand"); });
  handTrigger->pointerUp.AddListener([&] { events.push_back("up hand"); });
  for (int i = 0; i < 2; ++i) {
    GameObject* tile = box("Tile" + std::to_string(i), {-150.0f + 300 * i, 0}, {250, 250});
    auto* t = tile->AddComponent<EventTrigger>();
    std::string n = std::to_string(i);
    t->pointerEnter.AddListener([&events, n] { events.push_back("enter " + n); });
    t->pointerExit.AddListener([&events, n] { events.push_back("exit " + n); });
  }
  engine->Frame(false);
  Input::InjectPointerDown(at({0, -800}));
  engine->Frame(false);
  Input::InjectPointerMove(at({-150, 0}));
  engine->Frame(false);
  Input::InjectPointerMove(at({150, 0}));
  engine->Frame(false);
  Input::InjectPointerUp(at({150, 0}));
  engine->Frame(false);
  std::vector<std::string> expected = {"down hand", "enter 0", "exit 0", "enter 1", "up hand"};
  EXPECT_EQ(events, expected);
}

TEST(EventSystem, AClickIsAReleaseOverThePressedButtonAndTheTopmostTargetTakesIt) {
  auto engine = test::headlessEngine();
  GameObject* under = box("Under", {0, 0}, {400, 400});
  int underClicks = 0, overClicks = 0;
  under->AddComponent<Button>()->onClick.AddListener([&] { ++underClicks; });
  GameObject* over = box("Over", {0, 0}, {200, 200});
  over->AddComponent<Button>()->onClick.AddListener([&] { ++overClicks; });
  engine->Frame(false);

  auto tap = [&](Vec2 down, Vec2 up) {
    Input::InjectPointerDown(at(down));
    engine->Frame(false);
    Input::InjectPointerMove(at(up));
    Input::InjectPointerUp(at(up));
    engine->Frame(false);
  };
  tap({0, 0}, {0, 0});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  tap({150, 150}, {150, 150});
  EXPECT_EQ(underClicks, 1);
  // Released somewhere else: no click.
  tap({0, 0}, {0, 700});
  EXPECT_EQ(overClicks, 1);
  // A non-interactable button takes the press but does not click; what is below stays untouched.
  over->GetComponent<Button>()->setInteractable(false);
  tap({0, 0}, {0, 0});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 1);
  // Pictures that are not raycast targets let presses through.
  over->GetComponent<Image>()->raycastTarget = false;
  tap({0, 0}, {0, 0});
  EXPECT_EQ(underClicks, 2);
}

}  // namespace
