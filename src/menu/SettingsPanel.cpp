// The settings panel's volumes, animation speed and backup.
#include "menu/SettingsPanel.h"

#include <cmath>
#include <filesystem>

#include "audio/SoundBoard.h"
#include "match/AnimationSpeed.h"
#include "platform/ComponentRegistry.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "profile/SaveBackup.h"
#include "shell/LocalizationManager.h"

using eng::GameObject;
using eng::Log;

namespace {

// Connects the settings controls to the sound, animation speed and backup code, which hold the
// real values. Start attaches the slider and list listeners, and showSettings copies the stored
// values into the controls whenever the panel is enabled. The backup part works through one shared
// popup: showPopup records in asking_ what the message is for, and ConfirmPopup and ClosePopup act
// on it. An import therefore goes from the question (IMPORT) to its result (RELOAD on success),
// and closing that result loads the scene again.
constexpr const char* PERCENT_KEY = "ui_percent";

std::string say(const std::string& key, const std::vector<std::string>& args = {}) {
  return LocalizationManager::Say(key, args);
}

// Gives the text the current language's font before its words; with no font named, the text keeps
// its own. A missing text is skipped, so callers need not check.
void show(eng::Text* text, const std::string& value) {
  if (!text) return;
  const std::string& font = LocalizationManager::CurrentFont();
  if (!font.empty()) text->setFont(font);
  text->setText(value);
}

// A file's path on lines of about `width` characters, broken before a folder name: a path is one
// long word that a text would otherwise cut.
std::string pathOnLines(const std::string& path, size_t width = 32) {
  // With a width of 10, "/data/files/save" becomes three lines: "/data" and "/files" would make 11
  // characters, and so would "/files" and "/save". A single name longer than the width is not
  // split and gets a line to itself.
  std::string out, line;
  for (size_t at = 0; at < path.size();) {
    // The search starts one past the current position because a part begins with its own slash,
    // which would otherwise be found again and never passed.
    size_t next = path.find('/', at + 1);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(at, next - at);
    if (!line.empty() && line.size() + part.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += part;
    at = next;
  }
  return out + line;
}

// Rounds to the nearest whole percent: 49.6 gives 50, where a plain cast would give 49.
int percentOf(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Puts the backup in the folder that holds the prefs store. The empty result is a real case that
// ExportBackup and AskToImportBackup answer with a message.
std::string SettingsPanel::BackupPath() {
  const std::string store = eng::PrefsStore::Path();
  if (store.empty()) return {};
  return (std::filesystem::path(store).parent_path() / BACKUP_FILE_NAME).string();
}

void SettingsPanel::Start() {
  // The listeners hold a Ref instead of this, so one that fires after the panel is gone finds null
  // and skips the display.
  eng::Ref<SettingsPanel> self = ref<SettingsPanel>();
  // A slider is heard at once while it moves, and saved once the finger lifts.
  if (eng::Slider* s = musicSlider.get()) {
    s->onValueChanged.AddListener([self](float v) {
      SoundBoard::SetMusicVolume(percentOf(v), false);
      if (SettingsPanel* p = self.get()) p->showVolumes();
    });
    s->onRelease.AddListener([](float v) { SoundBoard::SetMusicVolume(percentOf(v)); });
  }
  if (eng::Slider* s = effectsSlider.get()) {
    s->onValueChanged.AddListener([self](float v) {
      SoundBoard::SetEffectsVolume(percentOf(v), false);
      if (SettingsPanel* p = self.get()) p->showVolumes();
    });
    // The click lets the player hear the level chosen.
    s->onRelease.AddListener([](float v) {
      SoundBoard::SetEffectsVolume(percentOf(v));
      SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK);
    });
  }
  if (eng::ScrollRect* s = list.get())
    s->onValueChanged.AddListener([self](eng::Vec2) {
      if (SettingsPanel* p = self.get()) p->showMoreHint();
    });
  if (GameObject* p = popup.get()) p->SetActive(false);
  // The sliders wake after the panel the first time it opens: they are set again now.
  showSettings();
  LanguageFollower::Start();
}

// The volumes and speed may have changed while the panel was closed, so they are read again at
// each opening.
void SettingsPanel::OnEnable() { showSettings(); }

void SettingsPanel::showSettings() {
  // Set without notifying: the value comes from the SoundBoard, and the change listener would send
  // it straight back there.
  if (eng::Slider* s = musicSlider.get()) s->SetValueWithoutNotify(static_cast<float>(SoundBoard::MusicVolume()));
  if (eng::Slider* s = effectsSlider.get()) s->SetValueWithoutNotify(static_cast<float>(SoundBoard::EffectsVolume()));
  // Comes after the sliders are set, because the percentages are read from them.
  showVolumes();
  showSpeed();
}

// Shows the hint while the rows are taller than the visible area and the list is not yet at its
// end.
void SettingsPanel::showMoreHint() {
  GameObject* hint = moreHint.get();
  eng::ScrollRect* s = list.get();
  if (!hint || !s) return;
  GameObject* rows = s->content.get();
  // A list without a viewport of its own is measured by the scroll object itself.
  GameObject* view = s->viewport ? s->viewport.get() : s->gameObject();
  const bool taller = rows && view && rows->transform().size().y > view->transform().size().y + 1;
  // Position 0 is the bottom. The small margin counts nearly there as there: with 300 units to
  // scroll, the hint goes away within the last 3.
  const bool more = taller && s->verticalNormalizedPosition() > 0.01f;
  // This runs on each scroll change, so the object is touched just when its state differs.
  if (hint->activeSelf() != more) hint->SetActive(more);
}

// The percent text comes from the language table, so it has to be built again in the new language.
void SettingsPanel::Localize() { showVolumes(); }

// Reads the sliders and not the SoundBoard, so the number follows the finger while a slider is
// moving.
void SettingsPanel::showVolumes() {
  if (eng::Slider* s = musicSlider.get()) show(musicValue.get(), say(PERCENT_KEY, {std::to_string(percentOf(s->value()))}));
  if (eng::Slider* s = effectsSlider.get())
    show(effectsValue.get(), say(PERCENT_KEY, {std::to_string(percentOf(s->value()))}));
}

void SettingsPanel::showSpeed() {
  const int chosen = static_cast<int>(AnimationSpeed::Saved());
  // A button's index is compared with the level's number, so speedButtons must be in the order of
  // the levels.
  for (size_t i = 0; i < speedButtons.size(); ++i)
    if (eng::Image* image = speedButtons[i].get())
      image->setSprite(static_cast<int>(i) == chosen ? chosenSprite : otherSprite);
}

void SettingsPanel::ChooseSpeed(int level) {
  // The level arrives as a plain number; one outside the known levels is ignored before the cast
  // to the enum.
  if (level < 0 || level >= AnimationSpeed::LEVELS) return;
  AnimationSpeed::Save(static_cast<AnimationSpeed::Level>(level));
  // Reads the saved level back, so it has to follow the save.
  showSpeed();
}

// Fills and opens the popup for one purpose. The title is a key that is translated here, while the
// text must arrive already translated. Calling it while the popup is open replaces the message and
// its purpose, as ConfirmPopup does to show the result of an import.
void SettingsPanel::showPopup(const std::string& titleKey, const std::string& text, Asking asking) {
  asking_ = asking;
  show(popupTitle.get(), say(titleKey));
  show(popupText.get(), text);
  show(popupConfirmLabel.get(), say(asking == Asking::IMPORT ? "backup_import_confirm" : "ui_ok"));
  show(popupCloseLabel.get(), say("ui_cancel"));
  // A question has two answers; a message only the one.
  GameObject* close = popupClose.get();
  if (close) close->SetActive(asking == Asking::IMPORT);
  if (GameObject* c = popupConfirm.get()) {
    c->SetActive(true);
    // Alone it sits in the middle; beside the other answer, opposite it.
    c->transform().anchoredPosition.x = asking == Asking::IMPORT && close ? -close->transform().anchoredPosition.x : 0;
  }
  if (GameObject* p = popup.get()) p->SetActive(true);
}

// Both outcomes end in a message: success shows where the file went, and a failure shows the text
// for its outcome.
void SettingsPanel::ExportBackup() {
  const std::string path = BackupPath();
  if (path.empty()) {
    showPopup("backup_export_title", say("backup_no_storage"), Asking::NOTHING);
    return;
  }
  SaveBackup::Result r = SaveBackup::Export(path);
  Log::Info("backup export to " + path + ": " + r.message);
  showPopup("backup_export_title",
            r.ok() ? say("backup_export_done", {pathOnLines(path)}) : say(SaveBackup::MessageKey(r.outcome)),
            Asking::NOTHING);
}

void SettingsPanel::AskToImportBackup() {
  const std::string path = BackupPath();
  if (path.empty()) {
    showPopup("backup_import_title", say("backup_no_storage"), Asking::NOTHING);
    return;
  }
  // With an error code the check does not throw; a path that cannot be examined is treated as
  // having no backup.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    showPopup("backup_import_title", say("backup_none_yet", {pathOnLines(path)}), Asking::NOTHING);
    return;
  }
  // The import checks the whole file before it replaces anything, and says why it refused one.
  showPopup("backup_import_title", say("backup_import_question", {pathOnLines(path)}), Asking::IMPORT);
}

// Starts the import when the popup is asking for it. For a plain message or a finished import,
// confirming is the same as closing.
void SettingsPanel::ConfirmPopup() {
  if (asking_ != Asking::IMPORT) {
    ClosePopup();
    return;
  }
  asking_ = Asking::NOTHING;
  SaveBackup::Result r = SaveBackup::Import(BackupPath());
  Log::Info("backup import from " + BackupPath() + ": " + r.message);
  // Once the save is replaced, every screen reads it afresh when the message is closed.
  showPopup("backup_import_title", say(SaveBackup::MessageKey(r.outcome)), r.ok() ? Asking::RELOAD : Asking::NOTHING);
}

// Serves as cancel, as dismissal and as the last step of an import. Closing the question drops the
// IMPORT state, so nothing is imported.
void SettingsPanel::ClosePopup() {
  if (GameObject* p = popup.get()) p->SetActive(false);
  // Read before the state is cleared, since the reload depends on it.
  const bool reload = asking_ == Asking::RELOAD;
  asking_ = Asking::NOTHING;
  if (reload) eng::SceneManager::LoadScene(sceneToReload);
}

namespace {
// Registers the controls and button handlers by string name during static initialisation; a
// handler left out here cannot be found by its name.
const bool registered = [] {
  using P = SettingsPanel;
  eng::ComponentType<P>("SettingsPanel")
      .field("musicSlider", &P::musicSlider)
      .field("effectsSlider", &P::effectsSlider)
      .field("musicValue", &P::musicValue)
      .field("effectsValue", &P::effectsValue)
      .field("speedButtons", &P::speedButtons)
      .field("chosenSprite", &P::chosenSprite)
      .field("otherSprite", &P::otherSprite)
      .field("popup", &P::popup)
      .field("popupTitle", &P::popupTitle)
      .field("popupText", &P::popupText)
      .field("popupConfirm", &P::popupConfirm)
      .field("popupClose", &P::popupClose)
      .field("popupConfirmLabel", &P::popupConfirmLabel)
      .field("popupCloseLabel", &P::popupCloseLabel)
      .field("list", &P::list)
      .field("moreHint", &P::moreHint)
      .field("sceneToReload", &P::sceneToReload)
      .method("ChooseSpeed", &P::ChooseSpeed)
      .method("ExportBackup", &P::ExportBackup)
      .method("AskToImportBackup", &P::AskToImportBackup)
      .method("ConfirmPopup", &P::ConfirmPopup)
      .method("ClosePopup", &P::ClosePopup);
  return true;
}();
}  // namespace
