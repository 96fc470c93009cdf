// Card slots: holding, exchanging and clearing a card, the highlight animation and fitting the
// slot's picture to its rectangle.
#include "cards/CardSlot.h"

#include <cmath>

#include "cards/Card.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace eng;

// Holds a reference to one card, keeps that card's object under the slot and animates the slot's
// scale. Awake looks up the components beside it, adding a layout group when there is none, and
// fits the slot's picture. InsertCard is where a new card is stored, and SwapCards goes through it
// for both slots. SetBoundsToZero moves the held card's edges one at a time.
void CardSlot::Awake() {
  auto* group = gameObject()->GetComponent<HorizontalLayoutGroup>();
  if (!group) {
    Log::Warning("Add Horizontal Layout to " + gameObject()->name + " manually to save performance");
    group = gameObject()->AddComponent<HorizontalLayoutGroup>();
  }
  layoutGroup = group->ref<HorizontalLayoutGroup>();
  if (auto* img = gameObject()->GetComponent<Image>()) {
    slotImage = img->ref<Image>();
    SizeToParent(img, 0);
  }
  if (auto* b = gameObject()->GetComponent<Button>()) button = b->ref<Button>();
}

// A card held before is only forgotten, not destroyed. The new one has its local transform reset,
// so no offset or scale from its earlier place remains.
void CardSlot::InsertCard(Card* newCard) {
  card = newCard ? newCard->ref<Card>() : Ref<Card>();
  if (!newCard) return;
  GameObject* o = newCard->gameObject();
  o->SetParent(gameObject(), false);
  o->transform().setLocalPosition({0, 0, 0});
  o->transform().localScale = {1, 1, 1};
  o->transform().localEulerAngles = {0, 0, 0};
}

void CardSlot::SwapCards(CardSlot* targetSlot) {
  if (!targetSlot) return;
  // Both cards are read before either insert, because InsertCard overwrites the reference. An
  // empty side passes null, which leaves the other slot empty.
  Card* mine = card.get();
  Card* theirs = targetSlot->card.get();
  targetSlot->InsertCard(mine);
  InsertCard(theirs);
}

void CardSlot::ClearSlot() {
  if (Card* c = card.get()) GameObject::Destroy(c->gameObject());
  card.reset();
}

bool CardSlot::IsEmpty() const { return !card.alive(); }

void CardSlot::HighlightSlot() {
  highlight_.Kill();
  highlight_ = Tweener::Scale(gameObject(), TARGET_SCALE, ANIMATION_LENGTH);
}

void CardSlot::ResetHighlight(bool instantAnimation) {
  // A running tween would go on changing the scale after the instant reset.
  highlight_.Kill();
  if (instantAnimation) {
    transform().localScale = {1, 1, 1};
    return;
  }
  highlight_ = Tweener::Scale(gameObject(), 1.0f, ANIMATION_LENGTH).SetEase(Ease::InSine);
}

void CardSlot::SetBoundsToZero() {
  Card* c = card.get();
  if (!c) return;
  Transform& rt = c->transform();
  SetLeft(rt, 0);
  SetRight(rt, 0);
  SetTop(rt, 0);
  SetBottom(rt, 0);
}

// A margin moves one edge of the rectangle and leaves the opposite edge where it is.
namespace {
// With position 0, size 100, pivot 0.5 and value 10, the lower edge is at -50, so the offset is
// 60. Size becomes 40 and position 30: the edges are now 10 and 50, the upper one unmoved.
void setLowerCorner(Transform& rt, int axis, float value) {
  float& pos = axis == 0 ? rt.anchoredPosition.x : rt.anchoredPosition.y;
  float& size = axis == 0 ? rt.sizeDelta.x : rt.sizeDelta.y;
  float pivot = axis == 0 ? rt.pivot.x : rt.pivot.y;
  float offset = value - (pos - size * pivot);
  size -= offset;
  pos += offset * (1 - pivot);
}
void setUpperCorner(Transform& rt, int axis, float value) {
  float& pos = axis == 0 ? rt.anchoredPosition.x : rt.anchoredPosition.y;
  float& size = axis == 0 ? rt.sizeDelta.x : rt.sizeDelta.y;
  float pivot = axis == 0 ? rt.pivot.x : rt.pivot.y;
  float offset = value - (pos + size * (1 - pivot));
  size += offset;
  pos += offset * pivot;
}
}  // namespace

void CardSlot::SetLeft(Transform& rt, float left) { setLowerCorner(rt, 0, left); }
// Margins count inwards, so the upper edges take the negated value.
void CardSlot::SetRight(Transform& rt, float right) { setUpperCorner(rt, 0, -right); }
void CardSlot::SetTop(Transform& rt, float top) { setUpperCorner(rt, 1, -top); }
void CardSlot::SetBottom(Transform& rt, float bottom) { setLowerCorner(rt, 1, bottom); }

Vec2 CardSlot::SizeToParent(Image* image, float padding) {
  if (!image) return {0, 0};
  Transform& t = image->transform();
  // The image's own rectangle is the nearest one; every object here carries one.
  Vec2 ref = t.size();
  if (!image->sprite) {
    // A slot without a picture keeps its rectangle, so the card it holds stays visible.
    return ref;
  }
  Vec2 tex = image->sprite->nativeSize();
  if (tex.x <= 0 || tex.y <= 0) return ref;
  float w = ref.x, h = ref.y;
  // Quarter turns all come out as 90: 270 leaves 90, and -90 becomes 90 after adding 180.
  int turn = static_cast<int>(std::lround(t.localEulerAngles.z)) % 180;
  if (turn < 0) turn += 180;
  if (turn == 90) std::swap(w, h);
  float s = 1 - padding;
  float r = tex.x / tex.y;
  float height = s * h;
  float width = r * height;
  // The height is filled first. A square picture in a 100 by 200 rectangle without padding gets
  // 200 by 200, which is too wide, so it becomes 100 by 100.
  if (width > s * w) {
    width = s * w;
    height = width / r;
  }
  t.setSize({width, height});
  return {width, height};
}

namespace {
const bool registered = [] {
  ComponentType<CardSlot>("CardSlot")
      .field("layoutGroup", &CardSlot::layoutGroup)
      .method("HighlightSlot", &CardSlot::HighlightSlot)
      .method("ResetHighlight", &CardSlot::ResetHighlight)
      .method("ClearSlot", &CardSlot::ClearSlot)
      .method("SetBoundsToZero", &CardSlot::SetBoundsToZero);
  return true;
}();
}  // namespace
