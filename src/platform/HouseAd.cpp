// The house ad's overlay: reading its content, filling the prefab's texts, the countdown and the
// close button, and the little motions that make it feel alive.
#include "platform/HouseAd.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {

// Each star twinkles out of step with the others (seconds of delay, in the stars' order).
constexpr float STAR_DELAYS[] = {0, 0.35f, 0.7f, 0.2f, 0.5f, 0.9f};

// A gentle endless throb.
void twinkle(GameObject* o, float from, float to, float seconds, float delay) {
  o->transform().localScale = {from, from, 1};
  Tweener::Scale(o, to, seconds).SetEase(Ease::InOutSine).SetDelay(delay).SetLoops(-1, LoopType::Yoyo);
}

Text* textAt(GameObject* panel, const char* path) {
  GameObject* o = panel->Find(path);
  return o ? o->GetComponent<Text>() : nullptr;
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
  const auto& texts = j.value("texts", nlohmann::json::object());
  if (!texts.is_object()) return fail("\"texts\" must be an object");

  Content c;
  c.title = textOf(texts, language, "title");
  c.headline = textOf(texts, language, "headline");
  c.body = textOf(texts, language, "body");
  c.cta = textOf(texts, language, "cta");
  c.tag = textOf(texts, language, "tag");
  if (c.title.empty() || c.headline.empty() || c.cta.empty())
    return fail("texts need \"title\", \"headline\" and \"cta\" in " + std::string(FALLBACK_LANGUAGE));
  // Without faces in the file the prefab's own stay.
  c.titleFont = j.value("titleFont", std::string());
  c.textFont = j.value("textFont", std::string());
  // The logo keeps the game's face; a language may need another one for its own texts.
  std::string headFont = textOf(texts, language, "titleFont");
  std::string bodyFont = textOf(texts, language, "textFont");
  c.headlineFont = headFont.empty() ? c.titleFont : headFont;
  if (!bodyFont.empty()) c.textFont = bodyFont;
  return c;
}

HouseAd* HouseAd::Create(GameObject* parent, const std::string& name, const Content& content, float closeDelay) {
  GameObject* root = SceneLoader::InstantiatePrefab(PREFAB, parent);
  if (!root) {
    Log::Error(std::string("the house ad could not be built from ") + PREFAB);
    return nullptr;
  }
  root->name = name;
  root->SetAsLastSibling();
  auto* ad = root->AddComponent<HouseAd>();
  ad->closeDelay_ = std::max(0.0f, closeDelay);
  ad->build(content);
  return ad;
}

void HouseAd::build(const Content& c) {
  GameObject* root = gameObject();
  // The dim takes every press that misses the panel, so nothing below reacts while the ad is up.
  Tweener::Fade(root, 1, FADE_IN_SECONDS).SetEase(Ease::OutQuad);
  GameObject* panel = root->Find("Panel");
  if (!panel) {
    Log::Error(std::string(PREFAB) + " has no Panel");
    return;
  }
  panel->transform().localScale = {0.85f, 0.85f, 1};
  Tweener::Scale(panel, 1.0f, PANEL_POP_SECONDS).SetEase(Ease::OutBack);

  // The texts in the player's language, each in the face that has its letters.
  const struct {
    const char* path;
    const std::string* text;
    const std::string* font;
  } texts[] = {{"Logo/Title", &c.title, &c.titleFont},   {"Headline", &c.headline, &c.headlineFont},
               {"Body", &c.body, &c.textFont},           {"Cta/Label", &c.cta, &c.headlineFont},
               {"Tag/Label", &c.tag, &c.textFont},       {"Countdown/Seconds", nullptr, &c.titleFont}};
  for (const auto& t : texts) {
    if (Text* label = textAt(panel, t.path)) {
      if (t.text) label->text = *t.text;
      if (!t.font->empty()) label->font = *t.font;
    }
  }
  // An ad says it is one, where the language has a word for it.
  if (GameObject* tag = panel->Find("Tag")) tag->SetActive(!c.tag.empty());

  // Rays of light behind the treasure turn slowly; the chest bobs, the stars twinkle.
  if (GameObject* glow = panel->Find("Glow"))
    Tweener::Rotate(glow, {0, 0, 360}, 30, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
  if (GameObject* chest = panel->Find("Art/Chest"))
    Tweener::AnchorPos(chest, {0, -24}, 1.1f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  int star = 0;
  if (GameObject* art = panel->Find("Art"))
    for (int i = 0; i < art->childCount(); ++i) {
      GameObject* o = art->child(i);
      if (o->name.rfind("Star", 0) != 0) continue;
      const float delay = star < static_cast<int>(std::size(STAR_DELAYS)) ? STAR_DELAYS[star] : 0.3f * star;
      twinkle(o, 0.8f, 1.15f, 0.8f, delay);
      ++star;
    }

  // The call to action: for a house ad, pressing it counts as the ad's click. The label throbs,
  // not the button: a sliced picture at an in-between scale shows its seams.
  if (GameObject* cta = panel->Find("Cta")) {
    if (auto* button = cta->GetComponent<Button>())
      button->onClick.AddListener([self = ref<HouseAd>()] {
        if (HouseAd* a = self.get())
          if (a->onClick) a->onClick();
      });
    if (GameObject* label = cta->Find("Label"))
      Tweener::Scale(label, 1.07f, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }

  // Top-right corner: the seconds until the ad may be closed, then the close button.
  if (GameObject* countdown = panel->Find("Countdown")) countdown_ = countdown->ref();
  if (Text* seconds = textAt(panel, "Countdown/Seconds")) {
    seconds->text = std::to_string(secondsLeft());
    countdownText_ = seconds->ref<Text>();
  }
  if (GameObject* close = panel->Find("Close")) {
    close_ = close->ref();
    if (auto* button = close->GetComponent<Button>())
      button->onClick.AddListener([self = ref<HouseAd>()] {
        if (HouseAd* a = self.get()) a->Close();
      });
    close->SetActive(false);
  }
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
    if (!counting_) {
      counting_ = true;
      countFrom_ = Time::unscaledTime() - Time::unscaledDeltaTime();
    }
    elapsed_ = static_cast<float>(Time::unscaledTime() - countFrom_);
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

bool HouseAd::IsIdle() {
  GameObject* o = gameObject();
  if (o->parent() && o->siblingIndex() != o->parent()->childCount() - 1) return false;
  if (closed_ || closeShown_) return true;  // only a key press (input) would close it
  // Counting: the number shown changes, and the close button comes, at the times given below.
  if (!counting_) return false;
  const Text* t = countdownText_.get();
  return !t || t->text == std::to_string(secondsLeft());
}

double HouseAd::IdleUntilRealTime() {
  if (closed_ || closeShown_ || !counting_) return std::numeric_limits<double>::infinity();
  // The next second shown (the last one: the close button) comes when the count passes it, with
  // the count's rounding margin and a little more.
  return countFrom_ + closeDelay_ - static_cast<double>(secondsLeft() - 1) - 2e-4;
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
