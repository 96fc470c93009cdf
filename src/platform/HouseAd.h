// The house ad the local ad service shows: the overlay of the prefab "Prefabs/Ads/HouseAd" (a dimmed
// screen with a promotional panel for the game), a countdown and then a close button. Its texts
// and faces (in every language) come from the resource "Data/house_ad".
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;
class Text;

class HouseAd : public Component {
 public:
  static constexpr const char* PREFAB = "Prefabs/Ads/HouseAd";
  static constexpr const char* CONTENT_RESOURCE = "Data/house_ad";
  static constexpr const char* FALLBACK_LANGUAGE = "English";
  static constexpr float FADE_IN_SECONDS = 0.2f;
  static constexpr float PANEL_POP_SECONDS = 0.35f;
  static constexpr float CLOSE_POP_SECONDS = 0.25f;

  struct Content {
    std::string title, headline, body, cta, tag;
    // The logo's face, the face of the headline and button, and the face of the small texts.
    std::string titleFont, headlineFont, textFont;
  };
  // The content in a language (the fallback language's texts fill what it lacks); nothing, with
  // the reason in `error`, when the resource is missing or unusable.
  static std::optional<Content> LoadContent(const std::string& language, std::string* error = nullptr);

  // Builds the overlay as the last child of `parent` (drawn over everything before it); null, with
  // the reason logged, when the prefab cannot be built.
  static HouseAd* Create(GameObject* parent, const std::string& name, const Content& content, float closeDelay);

  // The close button was pressed (or Close called): once.
  std::function<void()> onClose;
  // The call to action was pressed.
  std::function<void()> onClick;
  // The overlay went away without being closed (someone destroyed it).
  std::function<void()> onGone;

  // Closes as the close button does; ignored before the countdown has run out.
  void Close();
  bool closed() const { return closed_; }
  // Whole seconds still shown on the countdown (0 once the close button is there).
  int secondsLeft() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  bool IsIdle() override;
  double IdleUntilRealTime() override;
  void OnDestroy() override;

 private:
  void build(const Content& content);
  void revealClose();
  float closeDelay_ = 3;
  // The countdown counts real seconds from the frame before its first Update.
  float elapsed_ = 0;
  double countFrom_ = 0;
  bool counting_ = false;
  bool closeShown_ = false;
  bool closed_ = false;
  Ref<GameObject> close_, countdown_;
  Ref<Text> countdownText_;
};

}  // namespace eng
