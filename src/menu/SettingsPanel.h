// The options of the menu's settings panel beyond the switches and the language: the music and
// effects volumes, the match animation speed, and the backup of the whole saved game (export, and
// import after a question). The panel's rows are a scrolling list: a new option is one more row in
// the list's content (see docs/player-options.md). Texts set here follow the language.
#pragma once
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "shell/LanguageFollower.h"

namespace eng {
class Image;
class ScrollRect;
class Slider;
class Text;
}  // namespace eng

class SettingsPanel : public LanguageFollower {
 public:
  // The backup file the panel writes and reads, beside the store.
  static constexpr const char* BACKUP_FILE_NAME = "ninefold-backup.json";

  eng::Ref<eng::Slider> musicSlider, effectsSlider;
  eng::Ref<eng::Text> musicValue, effectsValue;
  // The speed choices in level order (normal, fast, fastest); the chosen one shows chosenSprite.
  std::vector<eng::Ref<eng::Image>> speedButtons;
  eng::SpriteRef chosenSprite, otherSprite;
  // The message over the panel: a title, a text, and a confirm and a close button.
  eng::Ref<eng::GameObject> popup;
  eng::Ref<eng::Text> popupTitle, popupText, popupConfirmLabel, popupCloseLabel;
  eng::Ref<eng::GameObject> popupConfirm, popupClose;
  // The list of rows, and the arrow under it that shows while more rows are below.
  eng::Ref<eng::ScrollRect> list;
  eng::Ref<eng::GameObject> moreHint;
  // Started again once a backup has replaced the save.
  std::string sceneToReload = "Menu";

  // The full path of the panel's backup file; empty when the game has no data folder.
  static std::string BackupPath();

  void Start() override;
  void OnEnable() override;
  void Localize() override;

  void ChooseSpeed(int level);
  void ExportBackup();
  void AskToImportBackup();
  void ConfirmPopup();
  void ClosePopup();

 private:
  enum class Asking { NOTHING, IMPORT, RELOAD };
  void showSettings();
  void showMoreHint();
  void showVolumes();
  void showSpeed();
  void showPopup(const std::string& titleKey, const std::string& text, Asking asking);
  Asking asking_ = Asking::NOTHING;
};
