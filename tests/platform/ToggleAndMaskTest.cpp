// Toggles (click, event, checkmark, interactable) and the rectangle mask's clipping of drawing.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectMask2D.h"
#include "platform/Renderer.h"
#include "platform/Toggle.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

TEST(Toggle, AClickFlipsItShowsTheCheckmarkAndAnnouncesTheState) {
  auto engine = test::headlessEngine();
  GameObject* o = GameObject::Create("Sound");
  o->transform().sizeDelta = {200, 200};
  o->AddComponent<Image>();
  GameObject* mark = GameObject::Create("Checkmark", o);
  Image* check = mark->AddComponent<Image>();
  auto* toggle = o->AddComponent<Toggle>();
  // The toggle shows its state by enabling and disabling this graphic, so the checks on
  // check->enabled() below follow isOn.
  toggle->graphic = check->ref<Graphic>();
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  engine->Frame(false);
  EXPECT_TRUE(check->enabled());

  // Press and release are both injected before a single frame, which must still count as one whole
  // click at the centre of the toggle.
  auto tap = [&] {
    Input::InjectPointerDown({540, 1200});
    Input::InjectPointerUp({540, 1200});
    engine->Frame(false);
  };
  tap();
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(check->enabled());
  tap();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));

  // The second tap left it on. Setting it off this way still hides the checkmark but adds nothing
  // to heard, which stays at two entries to the end.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  toggle->interactable = false;
  tap();
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(o->GetComponent<Image>()->stateTint, toggle->disabledColor);
}

TEST(RectMask2D, ChildrenAreDrawnOnlyInsideTheMask) {
  auto engine = test::headlessEngine(true, 540, 1200);  // canvas scale 0.5
  GameObject* view = GameObject::Create("View");
  view->transform().sizeDelta = {400, 400};  // window 170..370 x 500..700
  view->AddComponent<RectMask2D>();
  GameObject* big = GameObject::Create("Big", view);
  big->transform().sizeDelta = {1000, 1000};
  big->AddComponent<Image>()->color = {1, 0, 0, 1};
  engine->Frame(true);
  auto px = engine->renderer()->readPixels();
  // Takes y counted upwards from the bottom, while the pixel rows run from the top: yUp 600 reads
  // row 599.
  auto red = [&](int x, int yUp) {
    size_t i = (static_cast<size_t>(1200 - 1 - yUp) * 540 + x) * 4;
    return px[i] > 200 && px[i + 1] < 50;
  };
  EXPECT_TRUE(red(270, 600));
  EXPECT_TRUE(red(172, 502));
  // The child is 500 pixels wide and spans 20..520, so only the mask can keep x = 160 free of red;
  // the last check sees red there once the mask is disabled.
  EXPECT_FALSE(red(160, 600));
  EXPECT_FALSE(red(270, 720));
  view->GetComponent<RectMask2D>()->SetEnabled(false);
  engine->Frame(true);
  px = engine->renderer()->readPixels();
  EXPECT_TRUE(red(160, 600));
}

}  // namespace
