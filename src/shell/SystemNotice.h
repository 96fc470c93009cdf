// What the game tells the player when something is wrong underneath: a part of the game that
// cannot be loaded (a screen of its own instead of a frozen one) and trouble with the saved game
// (a popup over whatever is on screen, each kind once a run, saying what happened and where the old
// save is kept). Built in code, since the scene files may be what is broken; the texts are in the
// player's language, in a font that has their letters, with English when even the tables are gone.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {
class GameObject;
}

class SystemNotice : public eng::Component {
 public:
  static constexpr const char* OBJECT_NAME = "SystemNotice";

  // A text of these screens: its key in the localization tables and the English it falls back to.
  struct Wording {
    const char* key;
    const char* english;
  };
  static constexpr Wording OK = {"ui_ok", "OK"};
  static constexpr Wording TRY_AGAIN = {"sys_try_again", "Try again"};
  static constexpr Wording LOAD_FAILED_TITLE = {"sys_load_failed_title", "Something went wrong"};
  static constexpr Wording LOAD_FAILED = {
      "sys_load_failed",
      "Part of the game could not be loaded ({0}). Please restart the game. If this keeps happening, reinstall it."};
  static constexpr Wording DAMAGED_TITLE = {"sys_save_damaged_title", "Saved game damaged"};
  static constexpr Wording DAMAGED = {"sys_save_damaged",
                                      "Your saved game was damaged and could not be read, so a new game has started. "
                                      "The damaged save is kept here:\n{0}"};
  static constexpr Wording NEWER_TITLE = {"sys_save_newer_title", "Update needed"};
  static constexpr Wording NEWER = {"sys_save_newer",
                                    "This saved game comes from a newer version of Ninefold Clash. Update the game to "
                                    "carry on with it. Until then you can play, but nothing will be saved."};
  static constexpr Wording NOT_SAVED_TITLE = {"sys_save_cannot_title", "Progress not saved"};
  static constexpr Wording CANNOT_SAVE = {"sys_save_cannot",
                                          "Your progress cannot be saved on this device at the moment, because the "
                                          "game's storage cannot be written to. You can keep playing, but nothing "
                                          "will be kept."};
  static constexpr Wording WRITE_FAILED = {"sys_save_failed",
                                           "Your latest progress could not be saved. The device's storage may be "
                                           "full: free up some space to keep your progress."};
  static constexpr std::array<Wording, 11> WORDINGS = {OK,      TRY_AGAIN,   LOAD_FAILED_TITLE, LOAD_FAILED,
                                                       DAMAGED_TITLE, DAMAGED, NEWER_TITLE,  NEWER,
                                                       NOT_SAVED_TITLE, CANNOT_SAVE, WRITE_FAILED};

  // Puts the failure screen behind every scene load and the save-trouble popup on the objects
  // that outlive scenes. Once the engine runs, before the first scene.
  static void Install();
  // The screen shown in place of a scene that cannot be loaded; its button asks for it again.
  static std::shared_ptr<eng::GameObject> FailureScreen(const std::string& scene);
  // The text in the current language, else the English.
  static std::string Say(const Wording& wording);

  // The popup on screen ("SystemNotice/Popup"), or null.
  eng::GameObject* popup() const { return popup_.get(); }
  void Close();
  void Update() override;
  bool IsIdle() override;

 private:
  size_t told_ = 0;  // troubles of the store already shown
  eng::Ref<eng::GameObject> popup_;
};
