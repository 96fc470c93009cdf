// The guide popup: start-up on first showing, lifting and putting back the controls, the pulse,
// the ways it closes and the saved stage.
#include "tutorial/TutorialClown.h"

#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/Ease.h"
#include "platform/LayoutElement.h"
#include "platform/LayoutGroup.h"
#include "platform/LayoutUtility.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Tweener.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialPhase.h"

using namespace eng;

namespace {

// A button added in code to a full-screen catcher: no press-down scale or tint (the whole popup
// would shrink and darken under the finger).
Button* plainButton(GameObject* o) {
  if (Button* b = o->GetComponent<Button>()) return b;
  Button* b = o->AddComponent<Button>();
  b->pressedScale = 1;
  b->normalColor = b->highlightedColor = b->pressedColor = Color{1, 1, 1, 1};
  return b;
}

void copyRect(const Transform& from, Transform& to) {
  to.anchorMin = from.anchorMin;
  to.anchorMax = from.anchorMax;
  to.pivot = from.pivot;
  to.anchoredPosition = from.anchoredPosition;
  to.sizeDelta = from.sizeDelta;
  to.localZ = from.localZ;
}

}  // namespace

GameObject* TutorialClown::backdrop() const { return gameObject() ? gameObject()->parent() : nullptr; }

bool TutorialClown::shown() const { return !closed_ && gameObject() && gameObject()->activeInHierarchy(); }

void TutorialClown::ActivateClown() {
  if (closed_) return;
  gameObject()->SetActive(true);
  if (GameObject* b = backdrop()) b->SetActive(true);
  // The start-up runs with the popup's first frame (Start), after whoever opened it has finished
  // setting up the screen it points at.
}

void TutorialClown::Start() {
  if (!startedUp_) startUp();
}

void TutorialClown::startUp() {
  startedUp_ = true;
  OnActivated.Invoke();
  Ref<TutorialClown> self = ref<TutorialClown>();
  if (unlockDelay != 0) {
    closeUnlocked = false;
    Tweener::DelayedCall(
        unlockDelay,
        [self] {
          if (TutorialClown* c = self.get()) c->closeUnlocked = true;
        },
        gameObject());
  }
  if (!holding_) canBeClosed = true;

  if (highlightChildren)
    for (auto& h : highlightedObjects)
      if (GameObject* o = h.get()) h = o->childCount() > 0 ? o->child(0)->ref() : Ref<GameObject>();

  for (auto& b : disableButtons)
    if (Button* button = b.get()) button->setInteractable(false);
  for (auto& b : allowButtons)
    if (Button* button = b.get()) button->setInteractable(true);

  for (auto& h : highlightedObjects)
    if (GameObject* o = h.get()) lift(o);

  GameObject* back = backdrop();
  if (back) back->SetActive(true);
  // The dimming fades in and the guide pops up.
  if (back && !back->GetComponent<CanvasGroup>()) back->AddComponent<CanvasGroup>();
  appear_ = 0;
  applyAlpha();
  Tweener::Value(
      0, 1, APPEAR_TIME,
      [self](float v) {
        if (TutorialClown* c = self.get()) {
          c->appear_ = v;
          c->applyAlpha();
        }
      },
      gameObject());
  if (GameObject* guide = gameObject()->Find("Clown")) {
    guide->transform().localScale = Vec3{GUIDE_POP_SCALE, GUIDE_POP_SCALE, 1};
    Tweener::Scale(guide, 1.0f, APPEAR_TIME * 1.5f).SetEase(Ease::OutBack);
  }

  if (GameObject* pulse = pulseObject.get())
    Tweener::Scale(pulse, PULSE_SCALE, PULSE_HALF_PERIOD).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  if (GameObject* tap = tapToClose.get()) {
    plainButton(tap)->onClick.AddListener([self] {
      TutorialClown* c = self.get();
      if (c && c->closeUnlocked) c->CloseClown();
    });
  } else if (back) {
    plainButton(back)->onClick.AddListener([self] {
      if (TutorialClown* c = self.get()) c->onBackdropTap();
    });
  }
}

void TutorialClown::lift(GameObject* control) {
  GameObject* parent = control->parent();
  if (!parent) return;
  Transform& t = control->transform();
  const int index = control->siblingIndex();

  // An empty copy keeps the control's place: a layout around it does not close the gap, scripts
  // and tests still find the control's path there, and the lifted control follows it (a sliding
  // screen, a scrolled page).
  GameObject* standIn = GameObject::Create(control->name, parent);
  standIn->SetSiblingIndex(index);
  standIn->transform().copyLocal(t);
  if (parent->GetComponent<LayoutGroup>()) {
    auto* e = standIn->AddComponent<LayoutElement>();
    e->ignoreLayout = LayoutUtility::IgnoresLayout(control);
    e->minWidth = LayoutUtility::GetMinSize(control, 0);
    e->minHeight = LayoutUtility::GetMinSize(control, 1);
    e->preferredWidth = LayoutUtility::GetPreferredSize(control, 0);
    e->preferredHeight = LayoutUtility::GetPreferredSize(control, 1);
    e->flexibleWidth = LayoutUtility::GetFlexibleSize(control, 0);
    e->flexibleHeight = LayoutUtility::GetFlexibleSize(control, 1);
  }
  standIn->SetActive(control->activeSelf());

  // Under the popup, drawn above the dimming, at the same place and apparent size; turning about
  // its middle, so that the pulse grows it evenly around its place.
  const Vec2 centre = t.worldRect().center();
  const Vec3 scale = t.lossyScale();
  const float rotation = t.worldRotationZ();
  const Vec2 size = t.size();
  control->SetParent(gameObject(), false);
  t.anchorMin = t.anchorMax = t.pivot = Vec2{0.5f, 0.5f};
  t.sizeDelta = size;
  const Vec3 ps = gameObject()->transform().lossyScale();
  t.localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                  ps.z != 0 ? scale.z / ps.z : scale.z};
  t.setWorldRotationZ(rotation);
  t.setPosition(Vec3{centre.x, centre.y, 0});

  int listener = 0;
  if (Button* b = control->GetComponent<Button>()) {
    Ref<TutorialClown> self = ref<TutorialClown>();
    listener = b->onClick.AddListener([self] {
      if (TutorialClown* c = self.get()) c->OnClick();
    });
  }
  oldParent.push_back(parent->ref());
  oldSiblingIndex_.push_back(index);
  lifted_.push_back(control->ref());
  standIns_.push_back(standIn->ref());
  clickListeners_.push_back(listener);
}

void TutorialClown::putBack(size_t i) {
  GameObject* control = lifted_[i].get();
  GameObject* parent = oldParent[i].get();
  GameObject* standIn = standIns_[i].get();
  if (control && clickListeners_[i] != 0)
    if (Button* b = control->GetComponent<Button>()) b->onClick.RemoveListener(clickListeners_[i]);
  clickListeners_[i] = 0;
  if (control && parent && !parent->destroyed()) {
    control->SetParent(parent, true);
    if (standIn) {
      copyRect(standIn->transform(), control->transform());
      control->SetSiblingIndex(standIn->siblingIndex());
    } else {
      control->SetSiblingIndex(oldSiblingIndex_[i]);
    }
  }
  if (standIn) {
    standIn->name.clear();
    standIn->SetActive(false);
    GameObject::Destroy(standIn);
  }
  lifted_[i].reset();
  standIns_[i].reset();
}

void TutorialClown::putEverythingBack() {
  for (size_t i = 0; i < lifted_.size(); ++i)
    if (lifted_[i] || standIns_[i]) putBack(i);
}

void TutorialClown::LateUpdate() {
  // Lifted controls stay over their places, which may move with their screens.
  for (size_t i = 0; i < lifted_.size(); ++i) {
    GameObject* control = lifted_[i].get();
    GameObject* standIn = standIns_[i].get();
    if (!control || !standIn) continue;
    if (standIn->activeSelf() != control->activeSelf()) standIn->SetActive(control->activeSelf());
    const Vec2 c = standIn->transform().worldRect().center();
    control->transform().setPosition(Vec3{c.x, c.y, control->transform().position().z});
  }
}

void TutorialClown::stopPulse() {
  if (GameObject* pulse = pulseObject.get()) {
    Tweener::Kill(pulse);
    pulse->transform().localScale = Vec3{1, 1, 1};
  }
}

void TutorialClown::OnClick() {
  if (!canBeClosed) return;
  for (auto& b : disableButtons)
    if (Button* button = b.get()) button->setInteractable(true);
  putEverythingBack();
  stopPulse();
  CloseClown();
}

void TutorialClown::CloseClown() {
  if (!canBeClosed || closed_) return;
  // Nothing lifted is left on the popup to be destroyed with it.
  putEverythingBack();
  if (GameObject* b = backdrop()) b->SetActive(false);
  const TutorialPhase phase = static_cast<TutorialPhase>(id);
  Log::Info("CLOSING STAGE: " + ToString(phase));
  closed_ = true;
  {
    // The stage and what the closing reaches (a checkpoint) are saved together.
    PrefsStore::Transaction tx;
    PrefsStore::SetInt(TutorialManager::STAGE_KEY, id);
    if (onClose) onClose();
    if (!tx.Commit()) Log::Error("the tutorial stage " + ToString(phase) + " could not be saved");
  }
  for (auto& b : disableButtons)
    if (Button* button = b.get()) button->setInteractable(true);
  OnDeactivated.Invoke();
  stopPulse();
  GameObject::Destroy(gameObject());
}

void TutorialClown::HoldOpen(float seconds) {
  canBeClosed = false;
  holding_ = true;
  Ref<TutorialClown> self = ref<TutorialClown>();
  Tweener::DelayedCall(
      seconds,
      [self] {
        if (TutorialClown* c = self.get()) {
          c->canBeClosed = true;
          c->holding_ = false;
        }
      },
      gameObject());
}

bool TutorialClown::liftedControlUsable() const {
  for (const auto& l : lifted_)
    if (GameObject* o = l.get())
      if (Button* b = o->GetComponent<Button>())
        if (o->activeInHierarchy() && b->IsInteractable()) return true;
  return false;
}

void TutorialClown::onBackdropTap() {
  // The guide never leaves the player stuck: when nothing it lifted can be tapped (a reward
  // already taken, too little gold), a tap on the dimming lets the player go on.
  if (!closeUnlocked || lifted_.empty() || liftedControlUsable()) return;
  Log::Info("guide popup " + ToString(static_cast<TutorialPhase>(id)) + ": none of its controls can be used, closing");
  CloseClown();
}

void TutorialClown::SetCovered(bool covered) {
  if (covered_ == covered) return;
  covered_ = covered;
  applyAlpha();
}

void TutorialClown::applyAlpha() {
  if (GameObject* b = backdrop())
    if (auto* g = b->GetComponent<CanvasGroup>()) g->alpha = covered_ ? 0 : appear_;
}

namespace {
const bool registered = [] {
  using C = TutorialClown;
  eng::ComponentType<C>("TutorialClown")
      .field("highlightedObjects", &C::highlightedObjects)
      .field("highlightChildren", &C::highlightChildren)
      .field("disableButtons", &C::disableButtons)
      .field("allowButtons", &C::allowButtons)
      .field("pulseObject", &C::pulseObject)
      .field("tapToClose", &C::tapToClose)
      .field("OnActivated", &C::OnActivated)
      .field("OnDeactivated", &C::OnDeactivated)
      .field("unlockDelay", &C::unlockDelay)
      .method("ActivateClown", &C::ActivateClown)
      .method("CloseClown", &C::CloseClown)
      .method("OnClick", &C::OnClick);
  return true;
}();
}  // namespace
