// Erasing the saved game from the settings, after a confirmation.
#include "shell/ValuesChanger.h"

#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"

// Puts a question between the button and the erasing of all saved data. Start hooks the button on
// the same object, if there is one, to AskToReset, which opens the popup or, without one, goes
// straight to ConfirmReset. ConfirmReset and CancelReset are registered by name, so scene data can
// call them.
void ValuesChanger::Start() {
  eng::Button* button = GetComponent<eng::Button>();
  if (!button) return;
  eng::Ref<ValuesChanger> self = ref<ValuesChanger>();
  button->onClick.AddListener([self] {
    if (ValuesChanger* v = self.get()) v->AskToReset();
  });
}

void ValuesChanger::AskToReset() {
  if (eng::GameObject* popup = confirmPopup.get())
    popup->SetActive(true);
  else
    ConfirmReset();
}

void ValuesChanger::CancelReset() {
  if (eng::GameObject* popup = confirmPopup.get()) popup->SetActive(false);
}

void ValuesChanger::ConfirmReset() {
  CancelReset();
  // The erasing comes before the load, so the scene that starts again finds the saved keys already
  // gone.
  eng::PrefsStore::DeleteAll();
  eng::Log::Info("all saved data erased; starting " + sceneToReload + " again");
  eng::SceneManager::LoadScene(sceneToReload);
}

namespace {
const bool registered = [] {
  using V = ValuesChanger;
  eng::ComponentType<V>("ValuesChanger")
      .field("confirmPopup", &V::confirmPopup)
      .field("sceneToReload", &V::sceneToReload)
      .method("AskToReset", &V::AskToReset)
      .method("ConfirmReset", &V::ConfirmReset)
      .method("CancelReset", &V::CancelReset);
  return true;
}();
}  // namespace
