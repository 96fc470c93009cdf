// Following language changes.
#include "shell/LanguageFollower.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "shell/LocalizationManager.h"

void LanguageFollower::Start() {
  // A key missing from the current language must not keep the label from following later changes.
  try {
    Localize();
  } catch (...) {
    subscribe();
    throw;
  }
  subscribe();
}

void LanguageFollower::subscribe() {
  if (listener_) return;
  eng::Ref<LanguageFollower> self = ref<LanguageFollower>();
  listener_ = LocalizationManager::LocalizationChanged.AddListener([self] {
    LanguageFollower* label = self.get();
    if (!label || !label->gameObject()) return;
    try {
      label->Localize();
    } catch (const std::exception& e) {
      eng::Log::Error(label->typeName() + " on " + label->gameObject()->name + ": " + e.what());
    }
  });
}

void LanguageFollower::OnDestroy() {
  if (listener_) LocalizationManager::LocalizationChanged.RemoveListener(listener_);
  listener_ = 0;
}
