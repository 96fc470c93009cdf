// The house ad's overlay: reading its content, building the panel, the countdown and the close
// button, and the little motions that make it feel alive.
#include "platform/HouseAd.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {

// The game's palette.
constexpr Color GOLD = Color::rgba8(0xF6, 0xC3, 0x43);
constexpr Color INK = Color::rgba8(0x1A, 0x21, 0x42);
constexpr Color CREAM = Color::rgba8(0xFF, 0xF7, 0xE6);
constexpr Color BUTTON_INK = Color::rgba8(0x1E, 0x5A, 0x1E);

constexpr Vec2 PANEL_SIZE{920, 1720};
// The panel and button pictures keep their rounded corners within 48 units.
constexpr float SLICE_BORDER = 48;
// Where the name goes on the logo's ribbon, in the logo picture's own 1024 x 640 units.
constexpr float LOGO_W = 1024, LOGO_H = 640;
constexpr float RIBBON_X0 = 176, RIBBON_X1 = 848, RIBBON_Y0 = 392, RIBBON_Y1 = 532;

GameObject* node(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  Transform& t = o->transform();
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
  t.anchoredPosition = pos;
  t.sizeDelta = size;
  return o;
}

void stretch(GameObject* o, float inset = 0) {
  Transform& t = o->transform();
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 1};
  t.pivot = {0.5f, 0.5f};
  t.anchoredPosition = {0, 0};
  t.sizeDelta = {-2 * inset, -2 * inset};
}

Image* picture(GameObject* o, const std::string& path, bool preserveAspect = true, bool raycast = false) {
  auto* img = o->AddComponent<Image>();
  img->sprite = Sprite::Load(path);
  img->preserveAspect = preserveAspect;
  img->raycastTarget = raycast;
  return img;
}

// A nine-sliced copy of a picture: the shared one may be used unsliced elsewhere.
Image* sliced(GameObject* o, const std::string& path, float sliceScale, bool raycast) {
  auto* img = o->AddComponent<Image>();
  if (auto s = Sprite::Load(path)) {
    auto copy = std::make_shared<Sprite>(*s);
    copy->border = {SLICE_BORDER, SLICE_BORDER, SLICE_BORDER, SLICE_BORDER};
    img->sprite = copy;
  }
  img->type = Image::Type::Sliced;
  img->sliceScale = sliceScale;
  img->raycastTarget = raycast;
  return img;
}

Text* label(GameObject* o, const std::string& text, const std::string& font, float size, Color color,
            float outline = 0, Color outlineColor = INK) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = size;
  t->color = color;
  t->outlineWidth = outline;
  t->outlineColor = outlineColor;
  t->richText = false;
  t->autoSize = true;
  t->fontSizeMax = size;
  t->fontSizeMin = size * 0.6f;
  return t;
}

// A gentle endless throb, each element out of step with the others.
void twinkle(GameObject* o, float from, float to, float seconds, float delay) {
  o->transform().localScale = {from, from, 1};
  Tweener::Scale(o, to, seconds).SetEase(Ease::InOutSine).SetDelay(delay).SetLoops(-1, LoopType::Yoyo);
}

std::string textOf(const nlohmann::json& texts, const std::string& language, const char* key) {
  for (const std::string& lang : {language, std::string(HouseAd::FALLBACK_LANGUAGE)}) {
    auto it = texts.find(lang);
    if (it != texts.end() && it->is_object()) {
      auto v = it->find(key);
      if (v != it->end() && v->is_string()) return v->get<std::string>();
    }
  }
  return "";
}

}  // namespace

std::optional<HouseAd::Content> HouseAd::LoadContent(const std::string& language, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Content> {
    if (error) *error = std::string(CONTENT_RESOURCE) + ": " + why;
    return std::nullopt;
  };
  auto text = Resources::LoadText(CONTENT_RESOURCE);
  if (!text) return fail("not found");
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false, true);
  if (!j.is_object()) return fail("not a JSON object");
  const auto& pics = j.value("pictures", nlohmann::json::object());
  const auto& texts = j.value("texts", nlohmann::json::object());
  if (!pics.is_object() || !texts.is_object()) return fail("\"pictures\" and \"texts\" must be objects");

  Content c;
  struct PictureField {
    const char* key;
    std::string Content::*member;
  };
  const PictureField fields[] = {{"logo", &Content::logo},         {"chest", &Content::chest},
                                 {"pack", &Content::pack},         {"coin", &Content::coin},
                                 {"star", &Content::star},         {"close", &Content::close},
                                 {"panel", &Content::panel},       {"backdrop", &Content::backdrop},
                                 {"button", &Content::button},     {"countdown", &Content::countdown},
                                 {"glow", &Content::glow}};
  for (const auto& f : fields) {
    auto v = pics.find(f.key);
    if (v == pics.end() || !v->is_string() || v->get<std::string>().empty())
      return fail(std::string("picture \"") + f.key + "\" is missing");
    c.*f.member = v->get<std::string>();
  }
  c.title = textOf(texts, language, "title");
  c.headline = textOf(texts, language, "headline");
  c.body = textOf(texts, language, "body");
  c.cta = textOf(texts, language, "cta");
  c.tag = textOf(texts, language, "tag");
  if (c.title.empty() || c.headline.empty() || c.cta.empty())
    return fail("texts need \"title\", \"headline\" and \"cta\" in " + std::string(FALLBACK_LANGUAGE));
  c.titleFont = j.value("titleFont", std::string("Fonts/Kartooni EXTENDED SDF"));
  c.textFont = j.value("textFont", std::string("Fonts/Roboto"));
  // The logo keeps the game's face; a language may need another one for its own texts.
  std::string headFont = textOf(texts, language, "titleFont");
  std::string bodyFont = textOf(texts, language, "textFont");
  c.headlineFont = headFont.empty() ? c.titleFont : headFont;
  if (!bodyFont.empty()) c.textFont = bodyFont;
  return c;
}

HouseAd* HouseAd::Create(GameObject* parent, const std::string& name, const Content& content, float closeDelay) {
  GameObject* root = GameObject::Create(name, parent);
  stretch(root);
  root->SetAsLastSibling();
  auto* ad = root->AddComponent<HouseAd>();
  ad->closeDelay_ = std::max(0.0f, closeDelay);
  ad->build(content);
  return ad;
}

void HouseAd::build(const Content& c) {
  GameObject* root = gameObject();
  // The dim takes every press that misses the panel, so nothing below reacts while the ad is up.
  auto* dim = root->AddComponent<Image>();
  dim->color = {0, 0, 0, DIM_ALPHA};
  dim->raycastTarget = true;
  auto* group = root->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Tweener::Fade(root, 1, FADE_IN_SECONDS).SetEase(Ease::OutQuad);

  GameObject* panel = node("Panel", root, {0, 0}, PANEL_SIZE);
  panel_ = panel->ref();
  sliced(panel, c.panel, 1, true);
  panel->transform().localScale = {0.85f, 0.85f, 1};
  Tweener::Scale(panel, 1.0f, PANEL_POP_SECONDS).SetEase(Ease::OutBack);

  // A night sky framed by the panel's rim.
  GameObject* backdrop = node("Backdrop", panel, {0, 0}, {0, 0});
  stretch(backdrop, 26);
  picture(backdrop, c.backdrop, false);

  const float top = PANEL_SIZE.y / 2;

  // Rays of light behind the treasure: two big faint stars, one turned against the other, turning
  // slowly together.
  GameObject* glow = node("Glow", panel, {0, -60}, {900, 900});
  for (int i = 0; i < 2; ++i) {
    GameObject* rays = node("Rays" + std::to_string(i + 1), glow, {0, 0}, {900, 900});
    rays->transform().localEulerAngles = {0, 0, 36.0f * i};
    picture(rays, c.star)->color = {1, 0.85f, 0.35f, 0.13f};
  }
  Tweener::Rotate(glow, {0, 0, 360}, 30, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
  GameObject* halo = node("Halo", panel, {0, -90}, {760, 760});
  picture(halo, c.glow);

  // The logo with the game's name on its ribbon.
  const Vec2 logoSize{800, 500};
  const float logoY = top - 40 - logoSize.y / 2;
  GameObject* logo = node("Logo", panel, {0, logoY}, logoSize);
  picture(logo, c.logo);
  {
    float k = logoSize.x / LOGO_W;
    float cx = ((RIBBON_X0 + RIBBON_X1) / 2 - LOGO_W / 2) * k;
    float cy = (LOGO_H / 2 - (RIBBON_Y0 + RIBBON_Y1) / 2) * k;
    GameObject* title = node("Title", logo, {cx, cy + 4}, {(RIBBON_X1 - RIBBON_X0) * k - 60, (RIBBON_Y1 - RIBBON_Y0) * k - 14});
    label(title, c.title, c.titleFont, 72, {1, 1, 1, 1}, 5);
  }

  GameObject* headline = node("Headline", panel, {0, logoY - logoSize.y / 2 - 40}, {820, 120});
  label(headline, c.headline, c.headlineFont, 92, GOLD, 7);

  // The treasure: packs behind, the chest in front, coins spilling out, stars twinkling.
  GameObject* art = node("Art", panel, {0, -70}, {760, 560});
  struct Placed {
    const char* name;
    const std::string* path;
    Vec2 pos, size;
    float angle;
  };
  const Placed pieces[] = {
      {"PackLeft", &c.pack, {-205, 40}, {250, 332}, 14},
      {"PackRight", &c.pack, {205, 40}, {250, 332}, -14},
      {"Chest", &c.chest, {0, -40}, {400, 400}, 0},
      {"Coin1", &c.coin, {-250, -190}, {120, 120}, -18},
      {"Coin2", &c.coin, {-140, -235}, {96, 96}, 12},
      {"Coin3", &c.coin, {175, -215}, {112, 112}, 20},
      {"Coin4", &c.coin, {275, -165}, {84, 84}, -8},
  };
  for (const auto& p : pieces) {
    GameObject* o = node(p.name, art, p.pos, p.size);
    o->transform().localEulerAngles = {0, 0, p.angle};
    picture(o, *p.path);
  }
  if (GameObject* chest = art->Find("Chest"))
    Tweener::AnchorPos(chest, {0, -24}, 1.1f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  const struct {
    Vec2 pos;
    float size, delay;
  } stars[] = {{{-330, 210}, 84, 0}, {{320, 240}, 96, 0.35f}, {{-60, 250}, 60, 0.7f},
               {{120, 170}, 52, 0.2f}, {{-300, -40}, 56, 0.5f}, {{330, -10}, 64, 0.9f}};
  int n = 0;
  for (const auto& s : stars) {
    GameObject* o = node("Star" + std::to_string(++n), art, s.pos, {s.size, s.size});
    picture(o, c.star);
    twinkle(o, 0.8f, 1.15f, 0.8f, s.delay);
  }

  GameObject* body = node("Body", panel, {0, -470}, {780, 180});
  Text* bodyText = label(body, c.body, c.textFont, 44, CREAM, 3);
  bodyText->lineSpacing = 1.1f;

  // The call to action: for a house ad, pressing it counts as the ad's click.
  GameObject* cta = node("Cta", panel, {0, -690}, {600, 170});
  sliced(cta, c.button, 1, true);
  auto* ctaButton = cta->AddComponent<Button>();
  ctaButton->onClick.AddListener([self = ref<HouseAd>()] {
    if (HouseAd* a = self.get())
      if (a->onClick) a->onClick();
  });
  GameObject* ctaLabel = node("Label", cta, {0, 8}, {520, 120});
  label(ctaLabel, c.cta, c.headlineFont, 70, {1, 1, 1, 1}, 5, BUTTON_INK);
  // The label throbs, not the button: a sliced picture at an in-between scale shows its seams.
  Tweener::Scale(ctaLabel, 1.07f, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  // The tag that says this is an ad.
  if (!c.tag.empty()) {
    GameObject* tag = node("Tag", panel, {-PANEL_SIZE.x / 2 + 136, top - 62}, {212, 64});
    sliced(tag, c.panel, 0.5f, false)->color = INK;
    label(node("Label", tag, {0, 0}, {184, 44}), c.tag, c.textFont, 32, GOLD);
  }

  // Top-right corner: the seconds until the ad may be closed, then the close button.
  const Vec2 corner{PANEL_SIZE.x / 2 - 36, top - 36};
  GameObject* countdown = node("Countdown", panel, corner, {124, 124});
  countdown_ = countdown->ref();
  picture(countdown, c.countdown);
  GameObject* digits = node("Seconds", countdown, {0, 2}, {96, 96});
  countdownText_ = label(digits, std::to_string(secondsLeft()), c.titleFont, 64, {1, 1, 1, 1}, 4)->ref<Text>();

  GameObject* close = node("Close", panel, corner, {130, 130});
  close_ = close->ref();
  picture(close, c.close, true, true);
  close->AddComponent<Button>()->onClick.AddListener([self = ref<HouseAd>()] {
    if (HouseAd* a = self.get()) a->Close();
  });
  close->SetActive(false);
  if (closeDelay_ <= 0) revealClose();
}

int HouseAd::secondsLeft() const {
  if (closeShown_) return 0;
  return std::max(1, static_cast<int>(std::ceil(closeDelay_ - elapsed_ - 1e-4f)));
}

void HouseAd::revealClose() {
  if (closeShown_) return;
  closeShown_ = true;
  if (GameObject* c = countdown_.get()) c->SetActive(false);
  if (GameObject* c = close_.get()) {
    c->SetActive(true);
    c->transform().localScale = {0.2f, 0.2f, 1};
    Tweener::Scale(c, 1.0f, CLOSE_POP_SECONDS).SetEase(Ease::OutBack);
  }
}

void HouseAd::Close() {
  if (closed_ || !closeShown_) return;
  closed_ = true;
  if (onClose) onClose();
}

void HouseAd::Start() {
  if (Text* t = countdownText_.get()) t->setText(std::to_string(secondsLeft()));
}

void HouseAd::Update() {
  if (closed_) return;
  if (!closeShown_) {
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ + 1e-4f >= closeDelay_)
      revealClose();
    else if (Text* t = countdownText_.get())
      t->setText(std::to_string(secondsLeft()));
  } else if (Input::GetKeyDown("escape")) {
    // The desktop's back gesture.
    Close();
  }
}

void HouseAd::LateUpdate() {
  // Whatever else comes to the surviving root while the ad is up stays under it.
  GameObject* o = gameObject();
  if (o->parent() && o->siblingIndex() != o->parent()->childCount() - 1) o->SetAsLastSibling();
}

void HouseAd::OnDestroy() {
  if (closed_) return;
  // When the whole engine is shutting down there is no one left to tell.
  GameObject* r = gameObject() ? gameObject()->root() : nullptr;
  if (r && r->destroyed()) return;
  closed_ = true;
  if (onGone) onGone();
}

}  // namespace eng
