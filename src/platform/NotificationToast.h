// The in-game banner for local notifications: polls the scheduler, slides each due notification
// in at the top of the screen for a few seconds (a tap sends it away) and shows queued ones in turn.
// The banner's look is the prefab "Prefabs/Notifications/Banner".
#pragma once
#include <deque>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/NotificationScheduler.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;

class NotificationToast : public Component {
 public:
  static constexpr const char* OBJECT_NAME = "Notifications";
  static constexpr const char* PREFAB = "Prefabs/Notifications/Banner";
  static constexpr float SHOW_SECONDS = 4;
  static constexpr float SLIDE_IN_SECONDS = 0.3f;
  static constexpr float SLIDE_OUT_SECONDS = 0.25f;
  static constexpr float POLL_SECONDS = 0.5f;
  // More than this many waiting banners and the oldest are dropped: nobody reads a pile.
  static constexpr int MAX_WAITING = 3;
  static constexpr float TOP_MARGIN = 36;

  // The presenter object (named OBJECT_NAME) under `parent`.
  static NotificationToast* Create(GameObject* parent);

  // The banner on screen ("Notifications/Banner"), or null.
  GameObject* banner() const { return banner_.get(); }
  int waiting() const { return static_cast<int>(queue_.size()); }
  // Slides the banner away now.
  void Dismiss();

  void Update() override;

  // `preferred` when it has a glyph for every character of `text`, else `fallback`.
  static std::string FontFor(const std::string& text, const std::string& preferred, const std::string& fallback);

 private:
  void poll();
  void showNext();
  std::deque<ScheduledNotification> queue_;
  Ref<GameObject> banner_;
  int shownId_ = 0;
  float shownFor_ = 0;
  bool leaving_ = false;
  Vec2 hiddenPos_;
  float sincePoll_ = POLL_SECONDS;  // the first frame looks at once
};

}  // namespace eng
