// Notification banners: filling the banner prefab from a notification, sliding it in and out, and the queue.
#include "platform/NotificationToast.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SystemNotifier.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {

// Null when either the object or its Text is missing; showNext then leaves that line of the banner
// alone.
Text* textAt(GameObject* banner, const char* path) {
  GameObject* o = banner->Find(path);
  return o ? o->GetComponent<Text>() : nullptr;
}

}  // namespace

std::string NotificationToast::FontFor(const std::string& text, const std::string& preferred,
                                       const std::string& fallback) {
  return Font::HasGlyphs(preferred, text) ? preferred : fallback;
}

NotificationToast* NotificationToast::Create(GameObject* parent) {
  GameObject* o = GameObject::Create(OBJECT_NAME, parent);
  Transform& t = o->transform();
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 1};
  t.sizeDelta = {0, 0};
  return o->AddComponent<NotificationToast>();
}

// Runs on unscaled time, so banners come and go even while game time stands still. Polling comes
// first, so a notification just found due can be shown in the same frame.
void NotificationToast::Update() {
  sincePoll_ += Time::unscaledDeltaTime();
  if (sincePoll_ >= POLL_SECONDS) {
    sincePoll_ = 0;
    poll();
  }
  if (banner_.get() && !leaving_) {
    shownFor_ += Time::unscaledDeltaTime();
    // shownFor_ counts from the start of the slide in, so the banner leaves after 0.3 + 4 = 4.3
    // seconds.
    if (shownFor_ >= SLIDE_IN_SECONDS + SHOW_SECONDS) Dismiss();
  }
  if (!banner_.alive() && !queue_.empty()) showNext();
}

void NotificationToast::poll() {
  SystemNotifier* system = NotificationScheduler::GetSystemNotifier();
  for (auto& n : NotificationScheduler::DeliverDue()) {
    auto channel = NotificationScheduler::GetChannel(n.channelId);
    // DeliverDue has already marked it delivered, so a notification on a channel of importance 0
    // is used up here and does not come back.
    if (channel && channel->importance <= NotificationScheduler::IMPORTANCE_NONE) continue;
    queue_.push_back(n);
    // Also in the desktop's list, where it stays when the game is in the background.
    if (system) system->Show(n, channel ? *channel : NotificationChannel{n.channelId, n.channelId, "", 3});
  }
  if (system) system->Poll();
  while (static_cast<int>(queue_.size()) > MAX_WAITING) queue_.pop_front();
  // A notification taken back (the shop cancels displayed ones) leaves the screen too.
  if (shownId_ && !leaving_ && NotificationScheduler::Status(shownId_) == NotificationStatus::Canceled) Dismiss();
  std::erase_if(queue_, [](const ScheduledNotification& n) {
    return NotificationScheduler::Status(n.id) == NotificationStatus::Canceled;
  });
}

void NotificationToast::showNext() {
  // Copied because pop_front destroys the element. Taking it off the queue before the prefab is
  // built means that a failed build drops this one notification instead of retrying it every
  // frame.
  ScheduledNotification n = queue_.front();
  queue_.pop_front();
  const Notification& note = n.notification;

  GameObject* b = SceneLoader::InstantiatePrefab(PREFAB, gameObject());
  if (!b) {
    Log::Error(std::string("the notification banner could not be built from ") + PREFAB + ": " + note.title);
    return;
  }
  b->name = "Banner";
  // The prefab places the banner where it rests out of sight above the screen.
  hiddenPos_ = b->transform().anchoredPosition;
  if (auto* button = b->GetComponent<Button>())
    button->onClick.AddListener([self = ref<NotificationToast>()] {
      if (NotificationToast* nt = self.get()) nt->Dismiss();
    });
  if (GameObject* icon = b->Find("Icon"))
    if (auto* img = icon->GetComponent<Image>())
      img->sprite = Sprite::Load(note.largeIcon.empty() ? NotificationScheduler::DEFAULT_ICON : note.largeIcon);
  if (Text* app = textAt(b, "App")) {
    // The app line names the game, as a phone's own banner does.
    std::string name = Engine::Instance() ? Engine::Get().config().title : "";
    if (!name.empty()) app->text = name + "  \xE2\x80\xA2  " + app->text;
  }
  if (Text* title = textAt(b, "Title")) {
    title->text = note.title;
    // The body's font stands in when the title's own lacks a glyph for the text; the choice holds
    // for the whole title.
    if (Text* body = textAt(b, "Text")) title->font = FontFor(note.title, title->font, body->font);
  }
  if (Text* body = textAt(b, "Text")) body->text = note.text;

  banner_ = b->ref();
  shownId_ = n.id;
  shownFor_ = 0;
  leaving_ = false;
  // Started only after hiddenPos_ was read, because the tween changes the very position that
  // Dismiss later slides back to.
  Tweener::AnchorPos(b, {0, -TOP_MARGIN}, SLIDE_IN_SECONDS).SetEase(Ease::OutBack);
  Log::Info("notification shown: " + note.title);
}

void NotificationToast::Dismiss() {
  GameObject* b = banner_.get();
  // A second tap during the slide out changes nothing.
  if (!b || leaving_) return;
  leaving_ = true;
  // A tap can come within the 0.3 seconds of the slide in; without stopping that tween, both would
  // move the banner at once.
  Tweener::Kill(b);
  Tweener::AnchorPos(b, hiddenPos_, SLIDE_OUT_SECONDS)
      .SetEase(Ease::InQuad)
      .OnComplete([self = ref<NotificationToast>(), r = b->ref()] {
        if (GameObject* o = r.get()) GameObject::Destroy(o);
        // The banner and the presenter are checked separately, as either may be gone by now.
        // Clearing banner_ only here keeps Update from starting the next banner while this one is
        // still sliding out.
        if (NotificationToast* nt = self.get()) {
          nt->banner_.reset();
          nt->shownId_ = 0;
          nt->leaving_ = false;
        }
      });
}

}  // namespace eng
