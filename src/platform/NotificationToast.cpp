// Notification banners: building one from a notification, sliding it in and out, and the queue.
#include "platform/NotificationToast.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/SystemNotifier.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {

constexpr Color INK = Color::rgba8(0x1A, 0x21, 0x42);
constexpr Color CREAM = Color::rgba8(0xFF, 0xF7, 0xE6);
constexpr Color GOLD = Color::rgba8(0xF6, 0xC3, 0x43);
constexpr Color SOFT_BLUE = Color::rgba8(0xAE, 0xBA, 0xE8);
constexpr Vec2 BANNER_SIZE{1000, 236};
constexpr const char* PANEL = "Graphics/UI/panel";
constexpr const char* DISPLAY_FONT = "Fonts/Kartooni EXTENDED SDF";
constexpr const char* PLAIN_FONT = "Fonts/Roboto";
constexpr float SLICE_BORDER = 48;

GameObject* node(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  Transform& t = o->transform();
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
  t.anchoredPosition = pos;
  t.sizeDelta = size;
  return o;
}

Text* label(GameObject* o, const std::string& text, const std::string& font, float size, Color color,
            TextAlign align) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->richText = false;
  t->autoSize = true;
  t->fontSizeMax = size;
  t->fontSizeMin = size * 0.65f;
  return t;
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

void NotificationToast::Update() {
  sincePoll_ += Time::unscaledDeltaTime();
  if (sincePoll_ >= POLL_SECONDS) {
    sincePoll_ = 0;
    poll();
  }
  if (banner_.get() && !leaving_) {
    shownFor_ += Time::unscaledDeltaTime();
    if (shownFor_ >= SLIDE_IN_SECONDS + SHOW_SECONDS) Dismiss();
  }
  if (!banner_.alive() && !queue_.empty()) showNext();
}

void NotificationToast::poll() {
  SystemNotifier* system = NotificationScheduler::GetSystemNotifier();
  for (auto& n : NotificationScheduler::DeliverDue()) {
    auto channel = NotificationScheduler::GetChannel(n.channelId);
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
  ScheduledNotification n = queue_.front();
  queue_.pop_front();
  const Notification& note = n.notification;

  GameObject* b = GameObject::Create("Banner", gameObject());
  Transform& t = b->transform();
  t.anchorMin = t.anchorMax = {0.5f, 1};
  t.pivot = {0.5f, 1};
  t.sizeDelta = BANNER_SIZE;
  const Vec2 shown{0, -TOP_MARGIN};
  t.anchoredPosition = {0, BANNER_SIZE.y + 40};
  auto* bg = b->AddComponent<Image>();
  if (auto s = Sprite::Load(PANEL)) {
    auto copy = std::make_shared<Sprite>(*s);
    copy->border = {SLICE_BORDER, SLICE_BORDER, SLICE_BORDER, SLICE_BORDER};
    bg->sprite = copy;
  }
  bg->type = Image::Type::Sliced;
  bg->sliceScale = 0.8f;
  b->AddComponent<Button>()->onClick.AddListener([self = ref<NotificationToast>()] {
    if (NotificationToast* nt = self.get()) nt->Dismiss();
  });

  const float left = -BANNER_SIZE.x / 2;
  GameObject* icon = node("Icon", b, {left + 40 + 75, -6}, {150, 150});
  auto* img = icon->AddComponent<Image>();
  img->sprite = Sprite::Load(note.largeIcon.empty() ? NotificationScheduler::DEFAULT_ICON : note.largeIcon);
  img->preserveAspect = true;
  img->raycastTarget = false;

  const float textX = left + 40 + 150 + 30;
  const float textW = BANNER_SIZE.x / 2 - 44 - textX;
  const float cx = textX + textW / 2;
  std::string app = Engine::Instance() ? Engine::Get().config().title : "";
  label(node("App", b, {cx, 78}, {textW, 40}), app.empty() ? "now" : app + "  \xE2\x80\xA2  now", PLAIN_FONT, 26,
        SOFT_BLUE, TextAlign::Left);
  Text* title = label(node("Title", b, {cx, 28}, {textW, 62}), note.title, FontFor(note.title, DISPLAY_FONT, PLAIN_FONT),
                      44, GOLD, TextAlign::Left);
  title->outlineWidth = 3;
  title->outlineColor = INK;
  title->wrap = false;
  Text* body = label(node("Text", b, {cx, -52}, {textW, 92}), note.text, PLAIN_FONT, 32, CREAM, TextAlign::TopLeft);
  body->lineSpacing = 1.05f;

  banner_ = b->ref();
  shownId_ = n.id;
  shownFor_ = 0;
  leaving_ = false;
  Tweener::AnchorPos(b, shown, SLIDE_IN_SECONDS).SetEase(Ease::OutBack);
  Log::Info("notification shown: " + note.title);
}

void NotificationToast::Dismiss() {
  GameObject* b = banner_.get();
  if (!b || leaving_) return;
  leaving_ = true;
  Tweener::Kill(b);
  Tweener::AnchorPos(b, {0, BANNER_SIZE.y + 40}, SLIDE_OUT_SECONDS)
      .SetEase(Ease::InQuad)
      .OnComplete([self = ref<NotificationToast>(), r = b->ref()] {
        if (GameObject* o = r.get()) GameObject::Destroy(o);
        if (NotificationToast* nt = self.get()) {
          nt->banner_.reset();
          nt->shownId_ = 0;
          nt->leaving_ = false;
        }
      });
}

}  // namespace eng
