// A place on screen that holds at most one card: hand and preview places, board tiles, deck and
// collection places, reward and shop displays. A held card's object is a child of the slot.
#pragma once
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/Tweener.h"

class Card;

class CardSlot : public eng::Component {
 public:
  static constexpr float TARGET_SCALE = 1.15f;
  static constexpr float ANIMATION_LENGTH = 0.1f;

  eng::Ref<Card> card;
  eng::Ref<eng::Image> slotImage;
  eng::Ref<eng::HorizontalLayoutGroup> layoutGroup;
  eng::Ref<eng::Button> button;

  void Awake() override;

  // Holds the card (none only forgets the held one; its object stays where it is).
  void InsertCard(Card* card);
  void SwapCards(CardSlot* targetSlot);
  // Destroys the held card's object.
  void ClearSlot();
  bool IsEmpty() const;
  void HighlightSlot();
  void ResetHighlight(bool instantAnimation);
  // Makes the held card fill the slot.
  void SetBoundsToZero();

  // One margin of a rectangle against its anchors.
  static void SetLeft(eng::Transform& rt, float left);
  static void SetRight(eng::Transform& rt, float right);
  static void SetTop(eng::Transform& rt, float top);
  static void SetBottom(eng::Transform& rt, float bottom);
  // Fits an image into its rectangle keeping the picture's proportions; returns the new size.
  static eng::Vec2 SizeToParent(eng::Image* image, float padding);

  Card* heldCard() const { return card.get(); }

 private:
  eng::TweenHandle highlight_;
};
