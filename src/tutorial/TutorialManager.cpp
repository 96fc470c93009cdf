// The tutorial's saved stage and checkpoints, and the opening of its guide popups.
#include "tutorial/TutorialManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Tweener.h"
#include "tutorial/TutorialClown.h"

using namespace eng;

// Reads the menu tutorial's progress from PrefsStore and puts its guide popups on screen.
// ActivateTutorial looks a popup up by phase, sets its close action and shows it; LateUpdate then
// settles each frame which shown popup is drawn and whether the hand cursor is visible. The two
// meet in handOwner_, the popup whose pulse object the hand follows. The saved stage is only read
// here, while checkpoints are also written, under the names ToString gives them.
std::string ToString(TutorialPhase phase) {
  switch (phase) {
    case TutorialPhase::PLAY: return "PLAY";
    case TutorialPhase::CLAIM_STAR: return "CLAIM_STAR";
    case TutorialPhase::EDIT_DECK: return "EDIT_DECK";
    case TutorialPhase::UPGRADE: return "UPGRADE";
    case TutorialPhase::SAME_CARDS: return "SAME_CARDS";
    case TutorialPhase::MERGE: return "MERGE";
    case TutorialPhase::SHOP: return "SHOP";
    case TutorialPhase::WELCOME: return "WELCOME";
    case TutorialPhase::CLAIM_DAILY: return "CLAIM_DAILY";
    case TutorialPhase::PACK: return "PACK";
  }
  // Reached by a value without an enumerator: a saved stage of 9 makes GetCurrentPhase return 10,
  // which prints as "10".
  return std::to_string(static_cast<int>(phase));
}

// The names double as PrefsStore keys for the checkpoints, so changing one makes a checkpoint
// already saved read as not reached.
std::string ToString(TutorialCheckpoint checkpoint) {
  switch (checkpoint) {
    case TutorialCheckpoint::REWARD: return "REWARD";
    case TutorialCheckpoint::MERGE: return "MERGE";
    case TutorialCheckpoint::SHOP: return "SHOP";
    case TutorialCheckpoint::PACK: return "PACK";
    case TutorialCheckpoint::ALL: return "ALL";
  }
  return std::to_string(static_cast<int>(checkpoint));
}

bool TutorialManager::isActive() const {
  if (BlockTutorial) return false;
  // With nothing saved the stage reads as -1, so a new player counts as active.
  return PrefsStore::GetInt(STAGE_KEY, STARTING_STAGE) != FINAL_STAGE;
}

bool TutorialManager::tutorialGameCompleted() const { return PrefsStore::GetInt(COMPLETED_KEY, 0) == 1; }

TutorialPhase TutorialManager::GetCurrentPhase() const {
  // The stage is the phase closed last, so the next one is a step further: -1 gives 0 (PLAY), 3
  // gives 4 (SAME_CARDS).
  return static_cast<TutorialPhase>(PrefsStore::GetInt(STAGE_KEY, STARTING_STAGE) + 1);
}

bool TutorialManager::IsCheckPointReached(TutorialCheckpoint checkpoint) const {
  // ALL has no key of its own; it is worked out from the four others. A new checkpoint has to join
  // this list and the one in SetCheckpoint.
  if (checkpoint == TutorialCheckpoint::ALL) {
    for (auto c : {TutorialCheckpoint::REWARD, TutorialCheckpoint::MERGE, TutorialCheckpoint::SHOP,
                   TutorialCheckpoint::PACK})
      if (!IsCheckPointReached(c)) return false;
    return true;
  }
  return PrefsStore::GetInt(ToString(checkpoint), 0) == 1;
}

void TutorialManager::SetCheckpoint(TutorialCheckpoint checkpoint) {
  if (checkpoint != TutorialCheckpoint::ALL) {
    PrefsStore::SetInt(ToString(checkpoint), 1);
    return;
  }
  // One transaction covers the four writes. A failed commit is only logged, as the caller gets no
  // result.
  PrefsStore::Transaction tx;
  for (auto c : {TutorialCheckpoint::REWARD, TutorialCheckpoint::MERGE, TutorialCheckpoint::SHOP,
                 TutorialCheckpoint::PACK}) {
    PrefsStore::SetInt(ToString(c), 1);
    Log::Info(ToString(c) + " reached");
  }
  if (!tx.Commit()) Log::Error("the tutorial checkpoints could not be saved");
}

TutorialClown* TutorialManager::popup(TutorialPhase phase) const {
  // A negative phase turns into a huge unsigned index, so the single size check below rejects both
  // ends of the range.
  const auto i = static_cast<size_t>(phase);
  TutorialClown* c = i < tutorialClowns.size() ? tutorialClowns[i].get() : nullptr;
  return c && !c->closed() && c->gameObject() && !c->gameObject()->destroyed() ? c : nullptr;
}

void TutorialManager::ActivateTutorial(TutorialPhase phase, std::function<void()> onClose, float forceOpenTime) {
  activations_.push_back(phase);
  // SAME_CARDS may still be up when MERGE is asked for. It is closed before MERGE is looked up,
  // even if MERGE itself turns out to be closed already.
  if (phase == TutorialPhase::MERGE)
    if (TutorialClown* same = popup(TutorialPhase::SAME_CARDS); same && same->shown()) same->CloseClown();

  TutorialClown* clown = popup(phase);
  if (!clown) {
    // Each popup is shown once per menu; a screen opened again asks for it in vain.
    Log::Info("guide popup " + ToString(phase) + " was already shown in this menu");
    return;
  }
  // EDIT_DECK and SHOP do without the hand even when they have a pulse object. Passing null also
  // hides a hand left over from an earlier popup.
  const bool pointsWithHand = clown->pulseObject && phase != TutorialPhase::EDIT_DECK && phase != TutorialPhase::SHOP;
  placeHand(pointsWithHand ? clown : nullptr);
  // Without a new action the popup keeps the one it already has.
  if (onClose) clown->onClose = std::move(onClose);
  // Closing saves this id as the stage, so it must be right before the popup can be closed.
  clown->id = static_cast<int>(phase);
  Log::Info("guide popup " + ToString(phase));
  clown->ActivateClown();
  if (forceOpenTime > 0) clown->HoldOpen(forceOpenTime);
  // SAME_CARDS ends up with an empty close action whatever the caller passed, and its guide moves
  // behind no sibling.
  if (phase == TutorialPhase::SAME_CARDS) {
    if (GameObject* guide = clown->gameObject()->Find("Clown")) guide->SetAsLastSibling();
    clown->onClose = [] {};
  }
}

void TutorialManager::Start() {
  // The hand's picture taps at the point the cursor rests on.
  if (GameObject* hand = HandCursor.get(); hand && hand->childCount() > 0) {
    GameObject* picture = hand->child(0);
    const Vec2 rest = picture->transform().anchoredPosition;
    // The dip is measured from the rest position, so the swing returns there: a rest y of 40 goes
    // down to 14 and back.
    Tweener::AnchorPos(picture, Vec2{rest.x, rest.y - HAND_TAP_DEPTH}, HAND_TAP_TIME)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
}

void TutorialManager::placeHand(TutorialClown* owner) {
  // The owner is stored even when there is no hand object, ahead of the early return.
  handOwner_ = owner ? owner->ref<TutorialClown>() : Ref<TutorialClown>();
  GameObject* hand = HandCursor.get();
  if (!hand) return;
  GameObject* target = owner ? owner->pulseObject.get() : nullptr;
  // Moved before it is activated, so the hand does not appear at its previous place first.
  if (target) pointHandAt(target);
  hand->SetActive(target != nullptr);
}

void TutorialManager::pointHandAt(GameObject* target) {
  // The middle of what it points at (an object's pivot may sit on its edge).
  const Vec2 p = target->transform().worldRect().center();
  // HAND_OFFSET is in reference units; the scale turns it into world units, so at scale 2 the hand
  // sits 40 lower.
  const float scale = transform().lossyScale().y;
  HandCursor->transform().setPosition(Vec3{p.x, p.y - HAND_OFFSET * scale, 0});
}

void TutorialManager::LateUpdate() {
  // Of the popups shown at once (the pack step waits under the shop step at a menu start), only
  // the topmost is drawn; the hand points only for it.
  TutorialClown* top = nullptr;
  // Popups are ranked by the sibling index of their parent. The comparison is strict, so one
  // without a parent (-1) is not chosen, and of equal indexes the first stays.
  int topIndex = -1;
  for (auto& r : tutorialClowns) {
    TutorialClown* c = r.get();
    if (!c || !c->shown()) continue;
    GameObject* back = c->gameObject()->parent();
    const int index = back ? back->siblingIndex() : -1;
    if (index > topIndex) {
      topIndex = index;
      top = c;
    }
  }
  // This needs a second pass, because the topmost popup is known only after all have been
  // compared.
  for (auto& r : tutorialClowns)
    if (TutorialClown* c = r.get(); c && c->shown()) c->SetCovered(c != top);

  GameObject* hand = HandCursor.get();
  if (!hand) return;
  TutorialClown* owner = handOwner_.get();
  // The owner is kept while another popup lies on top, so the hand comes back once its popup is
  // topmost again.
  GameObject* target = owner && owner == top ? owner->pulseObject.get() : nullptr;
  const bool show = target && target->activeInHierarchy();
  if (hand->activeSelf() != show) hand->SetActive(show);
  // Placed anew each frame, so the hand follows a target that moves.
  if (show) pointHandAt(target);
}

namespace {
const bool registered = [] {
  using T = TutorialManager;
  eng::ComponentType<T>("TutorialManager")
      .field("tutorialClowns", &T::tutorialClowns)
      .field("BlockTutorial", &T::BlockTutorial)
      .field("SkipFirstMatch", &T::SkipFirstMatch)
      .field("HandCursor", &T::HandCursor);
  return true;
}();
}  // namespace
