// The resume question's buttons.
#include "match/ResumeOffer.h"

#include "audio/SoundBoard.h"
#include "match/GameManager.h"
#include "match/MatchSnapshot.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

using namespace eng;

// Asks whether a match that was cut off goes on or is given up. Init wires the two buttons and
// shows the object; a tap plays the click sound and runs CarryOn or GiveUp, which hands the match
// to MatchSnapshot if it still exists and then destroys the object through close. Init has to run
// first, since it sets the match that both answers act on.
void ResumeOffer::Init(GameManager* match, bool canGiveUp) {
  match_ = match ? match->ref<GameManager>() : Ref<GameManager>();
  Ref<ResumeOffer> self = ref<ResumeOffer>();
  auto wire = [&](const char* path, void (ResumeOffer::*action)()) {
    GameObject* o = gameObject()->Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (b)
      b->onClick.AddListener([self, action] {
        SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK);
        if (ResumeOffer* r = self.get()) (r->*action)();
      });
    return o;
  };
  GameObject* carryOn = wire("Panel/CarryOn", &ResumeOffer::CarryOn);
  if (GameObject* g = wire("Panel/GiveUp", &ResumeOffer::GiveUp)) g->SetActive(canGiveUp);
  // Without the give-up button (the first match) the panel closes up under the one button left.
  if (!canGiveUp)
    if (GameObject* panel = gameObject()->Find("Panel"); panel && carryOn) {
      // With GIVE_UP_ROW at 180, a panel 600 high becomes 420 and the carry-on button moves down
      // by 180.
      panel->transform().sizeDelta.y -= GIVE_UP_ROW;
      carryOn->transform().anchoredPosition.y -= GIVE_UP_ROW;
    }
  gameObject()->SetActive(true);
}

void ResumeOffer::CarryOn() {
  if (GameManager* gm = match_.get()) MatchSnapshot::ContinueAtFrameEnd(*gm);
  close();
}

void ResumeOffer::GiveUp() {
  if (GameManager* gm = match_.get()) MatchSnapshot::GiveUp(*gm);
  close();
}

void ResumeOffer::close() {
  // Once the match is dropped, another call to CarryOn or GiveUp on this component no longer
  // touches it.
  match_.reset();
  GameObject::Destroy(gameObject());
}

namespace {
const bool registered = [] {
  ComponentType<ResumeOffer>("ResumeOffer").method("CarryOn", &ResumeOffer::CarryOn).method("GiveUp", &ResumeOffer::GiveUp);
  return true;
}();
}  // namespace
