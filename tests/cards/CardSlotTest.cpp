// Card slots: holding and exchanging cards, undoing an exchange, the highlight and fitting the
// slot's picture and the held card to the slot.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "cards/CardSwap.h"
#include "cards/CardsFixture.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace eng;

namespace {

// Drives a card slot on live game objects and reads the result back from two places that can
// differ: the slot's own card reference and the parent of the card's object. The helper builds
// each slot at 300 x 400 with its layout group already in place. Insertion, exchange and fitting
// are checked straight after the call, while highlighting and destruction need frames, so those
// tests advance time first.
class CardSlots : public test::CardsTest {
 protected:
  CardSlot* slot(const std::string& name, Card* card = nullptr) {
    GameObject* o = GameObject::Create(name);
    o->transform().setSize({300, 400});
    // The layout group goes on before the slot component, because a slot that finds none adds its
    // own and logs a warning.
    o->AddComponent<HorizontalLayoutGroup>();
    auto* s = o->AddComponent<CardSlot>();
    if (card) s->InsertCard(card);
    return s;
  }
};

TEST_F(CardSlots, InsertingMakesTheCardAChildAtTheSlotsOrigin) {
  Card* card = make("0103");
  // Position and scale start away from their defaults, so the checks below prove that insertion
  // resets them.
  card->transform().anchoredPosition = {40, 70};
  card->transform().localScale = {2, 2, 1};
  CardSlot* s = slot("Hand 0", card);
  EXPECT_EQ(card->gameObject()->parent(), s->gameObject());
  EXPECT_EQ(card->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(card->transform().localScale, Vec3(1, 1, 1));
  EXPECT_EQ(s->card.get(), card);
  EXPECT_FALSE(s->IsEmpty());

  // None only forgets the card.
  s->InsertCard(nullptr);
  EXPECT_TRUE(s->IsEmpty());
  // The object stays a child of the slot after the reference is gone, so emptying a slot this way
  // does not take the card out of the tree.
  EXPECT_EQ(card->gameObject()->parent(), s->gameObject());
}

TEST_F(CardSlots, SwapsMoveCardsBothWays) {
  Card* a = make("0103");
  Card* b = make("0614");
  struct Case {
    const char* what;
    Card *first, *second;
  };
  // The same two cards pass through the cases. In the third, a is still a child of the first
  // case's One and b of the second case's Two, so insertion has to take them over from there.
  const Case cases[] = {{"full with empty", a, nullptr}, {"empty with full", nullptr, b}, {"full with full", a, b}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardSlot* one = slot("One", c.first);
    CardSlot* two = slot("Two", c.second);
    one->SwapCards(two);
    EXPECT_EQ(one->card.get(), c.second);
    EXPECT_EQ(two->card.get(), c.first);
    if (c.first) {
      EXPECT_EQ(c.first->gameObject()->parent(), two->gameObject());
    }
    // A recorded exchange put back.
    CardSwap swap(one, two);
    // The record is made after the exchange, from the slots as they then stand. For "full with
    // empty", a has moved to Two and reverting brings it back to One.
    swap.RevertChange();
    EXPECT_EQ(one->card.get(), c.first);
    EXPECT_EQ(two->card.get(), c.second);
    if (c.first) {
      EXPECT_EQ(c.first->gameObject()->parent(), one->gameObject());
    }
  }
}

TEST_F(CardSlots, ClearingDestroysTheHeldCard) {
  CardSlot* empty = slot("Empty");
  empty->ClearSlot();
  EXPECT_TRUE(empty->IsEmpty());

  CardSlot* s = slot("Full", make("0103"));
  // The reference is taken before clearing, since the slot no longer leads to the object
  // afterwards.
  Ref<GameObject> held = s->card->gameObject()->ref();
  s->ClearSlot();
  EXPECT_TRUE(s->IsEmpty());
  // The slot reads as empty at once, but the object is only required to be gone after a frame has
  // run.
  run(1.0 / 60);
  EXPECT_FALSE(held.alive());
}

TEST_F(CardSlots, HighlightScalesUpAndBack) {
  CardSlot* s = slot("Hand");
  s->HighlightSlot();
  run(0.12);
  EXPECT_FLOAT_EQ(s->transform().localScale.x, CardSlot::TARGET_SCALE);
  // With false the slot shrinks over time: still above 1 after 0.05 s, and back at 1 after 0.12 s.
  s->ResetHighlight(false);
  run(0.05);
  EXPECT_GT(s->transform().localScale.x, 1.0f);
  run(0.07);
  EXPECT_FLOAT_EQ(s->transform().localScale.x, 1.0f);

  s->HighlightSlot();
  run(0.05);
  // With true the scale snaps back in the same call, even halfway through growing. The later run
  // shows that the interrupted growth does not resume.
  s->ResetHighlight(true);
  EXPECT_FLOAT_EQ(s->transform().localScale.x, 1.0f);
  run(0.1);
  EXPECT_FLOAT_EQ(s->transform().localScale.x, 1.0f);
}

TEST_F(CardSlots, ASlotWithoutALayoutGetsOneAndAWarning) {
  // Capture starts before the component is added, because the warning is written during that step.
  LogCapture log;
  GameObject* o = GameObject::Create("Tile 4");
  auto* s = o->AddComponent<CardSlot>();
  EXPECT_TRUE(log.contains("Add Horizontal Layout to Tile 4 manually to save performance"));
  EXPECT_NE(o->GetComponent<HorizontalLayoutGroup>(), nullptr);
  EXPECT_EQ(s->layoutGroup.get(), o->GetComponent<HorizontalLayoutGroup>());
}

TEST_F(CardSlots, PicturesAreFittedKeepingTheirProportions) {
  struct Case {
    const char* what;
    const char* sprite;
    Vec2 rect;
    float rotation, padding;
    Vec2 expected;
  };
  // The card back is 3 wide to 4 high, so 600 x 400 is limited by its height: 400 * 3 / 4 = 300.
  // Padding 0.5 halves both sides. A quarter turn swaps the sides of the space, so 400 x 600
  // counts as 600 x 400.
  const Case cases[] = {
      {"tall picture, wide slot", "Graphics/Cards/card_back", {600, 400}, 0, 0, {300, 400}},
      {"padding shrinks it", "Graphics/Cards/card_back", {600, 400}, 0, 0.5f, {150, 200}},
      {"turned a quarter", "Graphics/Cards/card_back", {400, 600}, 90, 0, {300, 400}},
      {"turned three quarters", "Graphics/Cards/card_back", {400, 600}, -90, 0, {300, 400}},
      {"wide picture, tall slot", "Graphics/UI/timer_bar_bg", {300, 400}, 0, 0, {300, 28.125f}},
      {"no picture keeps the slot", nullptr, {300, 400}, 0, 0, {300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = GameObject::Create("Picture");
    o->transform().setSize(c.rect);
    o->transform().localEulerAngles = {0, 0, c.rotation};
    auto* image = o->AddComponent<Image>();
    if (c.sprite) image->sprite = Sprite::Load(c.sprite);
    Vec2 got = CardSlot::SizeToParent(image, c.padding);
    EXPECT_NEAR(got.x, c.expected.x, 0.01);
    EXPECT_NEAR(got.y, c.expected.y, 0.01);
    // The fitted size is written to the picture's own transform as well as returned.
    EXPECT_NEAR(o->transform().size().x, c.expected.x, 0.01);
    EXPECT_NEAR(o->transform().size().y, c.expected.y, 0.01);
  }
}

TEST_F(CardSlots, MarginsMoveOneEdgeAndBoundsToZeroFillTheSlot) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().setSize({200, 100});
  GameObject* o = GameObject::Create("Child", parent);
  Transform& rt = o->transform();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 0.5f};
  // Stretched anchors make the size relative to the parent: 200 - 40 = 160 wide and 100 - 20 = 80
  // high. Centred on x 5, the child spans -75 to 85. A left margin of 10 moves the left edge to
  // -90 and leaves 85 alone.
  rt.sizeDelta = {-40, -20};
  rt.anchoredPosition = {5, 0};

  CardSlot::SetLeft(rt, 10);
  Rect r = rt.rect();
  Vec3 p = rt.localPosition();
  EXPECT_NEAR(p.x + r.x, -100 + 10, 0.01);          // left edge 10 in from the parent's
  EXPECT_NEAR(p.x + r.x + r.w, 100 - 20 + 5, 0.01);  // right edge unchanged
  CardSlot::SetTop(rt, 30);
  r = rt.rect();
  p = rt.localPosition();
  EXPECT_NEAR(p.y + r.y + r.h, 50 - 30, 0.01);

  CardSlot::SetRight(rt, 0);
  CardSlot::SetBottom(rt, 0);
  CardSlot::SetLeft(rt, 0);
  CardSlot::SetTop(rt, 0);
  EXPECT_EQ(rt.sizeDelta, Vec2(0, 0));
  EXPECT_EQ(rt.anchoredPosition, Vec2(0, 0));

  // A held card stretched over its slot ends up filling it.
  Card* card = make("0103");
  CardSlot* s = slot("Deck 0", card);
  card->transform().anchorMin = {0, 0};
  card->transform().anchorMax = {1, 1};
  // Relative to the 300 x 400 slot this makes the card 270 x 412 and off centre, so both size and
  // position need correcting.
  card->transform().sizeDelta = {-30, 12};
  card->transform().anchoredPosition = {7, -3};
  s->SetBoundsToZero();
  EXPECT_EQ(card->transform().size(), Vec2(300, 400));
  EXPECT_EQ(card->transform().anchoredPosition, Vec2(0, 0));
  // With no card to fit, the call just has to return.
  slot("Empty")->SetBoundsToZero();
}

}  // namespace
