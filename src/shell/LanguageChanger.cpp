// The language picker's start-up choice, stepping and saving.
#include "shell/LanguageChanger.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "shell/LocalizationManager.h"

using eng::Log;
using eng::PrefsStore;

// Keeps the chosen language, its flag and the saved index in step. Start restores the saved entry
// or, without a usable one, looks for the entry of the language already in use, then connects the
// arrows. Each choice, at start or from an arrow, goes through SetLanguage, which applies and
// saves it. The saved value is a position in availbleLanguages, so that list must keep the order
// of LocalizationManager::LANGUAGES.
void LanguageChanger::Start() {
  const int count = static_cast<int>(availbleLanguages.size());
  for (int i = 0; i < count && i < static_cast<int>(LocalizationManager::LANGUAGES.size()); ++i)
    if (SystemLanguageName(availbleLanguages[i]) != LocalizationManager::LANGUAGES[i]) {
      Log::Warning("LanguageChanger on " + gameObject()->name + ": entry " + std::to_string(i) + " is " +
                   SystemLanguageName(availbleLanguages[i]) + ", but a saved choice " + std::to_string(i) +
                   " comes back as " + LocalizationManager::LANGUAGES[i] + " after a restart");
      // One warning is enough, since a single shifted entry usually puts the following ones out of
      // place too.
      break;
    }

  int saved = PrefsStore::GetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, -1);
  // -1 means nothing was saved. Any other value outside the list, such as 7 with three entries, is
  // treated the same way.
  if (saved != -1 && (saved < 0 || saved >= count)) {
    Log::Warning("LanguageChanger: saved chosenLanguage " + std::to_string(saved) +
                 " is not an entry of the picker; choosing as on a first run");
    saved = -1;
  }
  chosenIndex = saved;
  if (saved == -1) {
    chosenIndex = 0;
    bool matched = false;
    for (const SystemLanguage language : availbleLanguages) {
      if (SystemLanguageName(language) == LocalizationManager::Language()) {
        chosenLanguage = language;
        // This also saves the match, so the next start finds a stored index and skips the search.
        SetLanguage(chosenIndex);
        matched = true;
        break;
      }
      ++chosenIndex;
    }
    // With no entry for the current language nothing is applied, and the arrows start from the first entry.
    if (!matched) chosenIndex = 0;
  } else {
    SetLanguage(saved);
  }

  // The listeners hold a reference that can turn null, not a bare pointer, because a button may
  // outlive this component.
  eng::Ref<LanguageChanger> self = ref<LanguageChanger>();
  if (eng::Button* left = leftButton.get())
    left->onClick.AddListener([self] {
      if (LanguageChanger* c = self.get()) c->CycleLeft();
    });
  if (eng::Button* right = rightButton.get())
    right->onClick.AddListener([self] {
      if (LanguageChanger* c = self.get()) c->CycleRight();
    });
}

// An index outside the list changes nothing, neither the language nor the saved choice.
void LanguageChanger::SetLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(availbleLanguages.size())) {
    Log::Warning("LanguageChanger: no language entry " + std::to_string(index));
    return;
  }
  LocalizationManager::SetLanguage(SystemLanguageName(availbleLanguages[index]));
  if (eng::Image* image = flag.get())
    if (index < static_cast<int>(flagSprites.size())) image->setSprite(flagSprites[index]);
  chosenIndex = index;
  PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, index);
}

// Both arrows wrap around the flag pictures, which match the language entries one to one.
void LanguageChanger::CycleRight() {
  const int count = static_cast<int>(flagSprites.size());
  if (count == 0) return;
  int next = chosenIndex + 1;
  // With three flags, the step after index 2 is 0.
  if (next >= count) next = 0;
  SetLanguage(next);
}

void LanguageChanger::CycleLeft() {
  const int count = static_cast<int>(flagSprites.size());
  if (count == 0) return;
  // With three flags, index 0 steps to 2, and an index beyond the flags, such as 5, also lands on
  // 2.
  const int next = chosenIndex <= 0 || chosenIndex > count ? count - 1 : chosenIndex - 1;
  SetLanguage(next);
}

namespace {
const bool registered = [] {
  using L = LanguageChanger;
  eng::ComponentType<L>("LanguageChanger")
      .field("chosenLanguage", &L::chosenLanguage)
      .field("availbleLanguages", &L::availbleLanguages)
      .field("flagSprites", &L::flagSprites)
      .field("leftButton", &L::leftButton)
      .field("rightButton", &L::rightButton)
      .field("flag", &L::flag)
      .method("SetLanguage", &L::SetLanguage)
      .method("CycleRight", &L::CycleRight)
      .method("CycleLeft", &L::CycleLeft);
  return true;
}();
}  // namespace
