// Text entry: keyboard focus, typing, backspace by whole characters, the caret, and the scene
// registration of the field.
#include "platform/InputField.h"

#include <SDL.h>

#include <cmath>

#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Utf8.h"

namespace eng {
namespace {

// Edits one line of UTF-8 text. Changes to text_ pass through apply(), which filters the new
// value, updates the display and, if asked, raises onValueChanged. ActivateInputField starts an
// edit and remembers the text for escape; return, escape, lost focus and disabling all finish it
// in endEdit. In between, OnTextInput builds the next text from what was typed, Update watches the
// ending keys and LateUpdate moves the blinking caret to the end of the last line.
void popCharacter(std::string& s) { s.erase(Utf8::Previous(s, s.size())); }

// Expects one whole character. Those of several bytes are not control characters; single bytes
// below 0x20, and 0x7F (delete), are.
bool isControl(const std::string& ch) {
  unsigned char c = static_cast<unsigned char>(ch[0]);
  return ch.size() == 1 && (c < 0x20 || c == 0x7F);
}

// Calls f with each whole character of a UTF-8 text.
template <class F>
void eachCharacter(const std::string& s, F f) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8::Read(s, i).length;
    f(s.substr(i, n));
    i += n;
  }
}

}  // namespace

int InputField::CharacterCount(const std::string& utf8) { return static_cast<int>(Utf8::Length(utf8)); }

bool InputField::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the field's own object and climbs to the root. One enabled group that is not
  // interactable is enough to refuse; disabled groups are passed over.
  for (const GameObject* o = gameObject(); o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void InputField::apply(std::string value, bool notify) {
  // One line of printable text, at most characterLimit characters.
  std::string clean;
  int count = 0;
  eachCharacter(value, [&](const std::string& ch) {
    // Dropped before counting, so control characters use up no room: with a limit of 3, "a\nbcd"
    // becomes "abc".
    if (isControl(ch)) return;
    if (characterLimit > 0 && count >= characterLimit) return;
    clean += ch;
    ++count;
  });
  // An unchanged result raises no event, so a handler that sets the same text again does not loop.
  if (clean == text_) return;
  text_ = std::move(clean);
  refreshShown();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::setText(const std::string& value) { apply(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { apply(value, false); }

void InputField::refreshShown() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::Awake() {
  // What the player types is shown literally, never read as tags.
  if (Text* t = textComponent.get()) t->richText = false;
  refreshShown();
}

void InputField::Start() {
  if (!textComponent) Log::Warning("InputField " + gameObject()->name + " has no textComponent; typed text is not shown");
  ensureCaret();
  refreshShown();
}

void InputField::OnEnable() { refreshShown(); }

void InputField::OnDisable() { endEdit(false); }

void InputField::OnDestroy() {
  // The caret is a child of the text's object, not of the field's, so it has to be removed
  // separately.
  if (GameObject* c = caret_.get()) GameObject::Destroy(c);
}

void InputField::ensureCaret() {
  if (caret_ || !textComponent) return;
  GameObject* c = GameObject::Create("Caret", textComponent->gameObject());
  Transform& t = c->transform();
  // Centred anchors and pivot make anchoredPosition an offset from the middle of the text's
  // rectangle, which is what placeCaret computes.
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
  t.sizeDelta = {caretWidth, 10};
  Image* img = c->AddComponent<Image>();
  img->raycastTarget = false;
  c->SetActive(false);
  caret_ = c->ref();
}

void InputField::placeCaret() {
  GameObject* c = caret_.get();
  Text* tc = textComponent.get();
  if (!c) return;
  bool lit = false;
  if (focused_ && tc && tc->isActiveAndEnabled()) {
    // Lit for the first half of each blink. At 0.85 blinks per second, 0.5 s gives phase 0.425
    // (lit) and 1 s gives 0.85 (dark).
    double phase = caretBlinkRate > 0 ? std::fmod((Time::unscaledTime() - blinkStart_) * caretBlinkRate, 1.0) : 0;
    lit = phase < 0.5;
  }
  if (c->activeSelf() != lit) c->SetActive(lit);
  if (!lit) return;
  Rect rc = tc->transform().rect();
  const RichLayout& L = tc->layout();
  float lh = L.lineHeight > 0 ? L.lineHeight : tc->fontSizeUsed() * 1.2f;
  // Counts at least one line, so an empty text still has a place for the caret.
  int lines = std::max<int>(1, static_cast<int>(L.lines.size()));
  float blockH = lh * lines;
  float ax = Text::AlignX(tc->alignment), ay = Text::AlignY(tc->alignment);
  // Top of the block of lines: with a height of 100, two lines of 20 and ay 0.5 it is 70 above the
  // bottom, which puts the caret's centre at 70 - 20 * 1.5 = 40, the middle of the last line.
  float top = rc.y + rc.h - (rc.h - blockH) * (1 - ay);
  float lastWidth = L.lines.empty() ? 0 : L.lines.back().width;
  // Right end of the last line plus half the caret, as its pivot is central: a line of 60 in a
  // width of 200 with ax 0.5 ends at 130, so a caret 4 wide is centred at 132.
  float x = rc.x + (rc.w - lastWidth) * ax + lastWidth + caretWidth * 0.5f;
  float y = top - lh * (lines - 0.5f);
  Transform& t = c->transform();
  t.sizeDelta = {caretWidth, lh * 0.9f};
  t.anchoredPosition = Vec2{x, y} - rc.center();
  if (auto* img = c->GetComponent<Image>()) img->color = customCaretColor ? caretColor : tc->color;
}

void InputField::ActivateInputField() {
  // Activating a focused field again must not overwrite textBeforeEdit_, or escape would restore a
  // half-edited text.
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  textBeforeEdit_ = text_;
  blinkStart_ = Time::unscaledTime();
  EventSystem::SetKeyboardFocus(this);
  Engine* e = Engine::Instance();
  if (e && !e->headless() && SDL_WasInit(SDL_INIT_VIDEO)) {
    // Tells the system keyboard (and an input method's candidate box) where the field is.
    Rect wr = transform().worldRect();
    // SDL wants the top edge measured downwards: on a screen 720 high, a field at y 100 and 40
    // high starts at 580.
    SDL_Rect r{static_cast<int>(wr.x), static_cast<int>(e->screenHeight() - (wr.y + wr.h)), static_cast<int>(wr.w),
               static_cast<int>(wr.h)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    startedTextInput_ = true;
  }
}

void InputField::DeactivateInputField() { endEdit(false); }

void InputField::endEdit(bool restore) {
  if (!focused_) return;
  // Cleared first, so that a nested call, from a handler or from OnFocusLost, returns at once and
  // onEndEdit is raised once per edit.
  focused_ = false;
  if (restore) apply(textBeforeEdit_, true);
  // Another field may hold the focus by now, and it must keep it.
  if (EventSystem::keyboardFocus() == this) EventSystem::SetKeyboardFocus(nullptr);
  if (startedTextInput_) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    startedTextInput_ = false;
  }
  // Hides the caret right away, since LateUpdate may not run again on a disabled field.
  placeCaret();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnFocusLost() { endEdit(false); }

void InputField::OnTextInput(const std::string& typed) {
  if (!focused_ || !IsInteractable()) return;
  // Works on a copy and applies it once, so a batch raises at most one onValueChanged. The limit
  // is checked per character: with a limit of 3, "abc" followed by "\bd" gives "abd".
  std::string t = text_;
  bool submit = false;
  eachCharacter(typed, [&](const std::string& ch) {
    if (submit) return;
    if (ch == "\b")
      popCharacter(t);
    else if (ch == "\r" || ch == "\n")
      submit = true;
    else if (!isControl(ch) && (characterLimit <= 0 || CharacterCount(t) < characterLimit))
      t += ch;
  });
  // Restarts the blink, so the caret stays lit while the player types.
  blinkStart_ = Time::unscaledTime();
  apply(t, true);
  // Comes after apply, so onEndEdit receives the characters typed before the return.
  if (submit) endEdit(false);
}

void InputField::Update() {
  if (!focused_) return;
  if (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter"))
    endEdit(false);
  else if (Input::GetKeyDown("escape"))
    endEdit(true);
}

void InputField::LateUpdate() {
  // Puts the placeholder right again if other code has switched it on or off.
  if (Graphic* p = placeholder.get(); p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
  placeCaret();
}

namespace {
// The constant exists for its initialiser, which registers the type during static initialisation.
const bool registered = [] {
  using F = InputField;
  ComponentType<F>("InputField")
      .field("textComponent", &F::textComponent)
      .field("placeholder", &F::placeholder)
      .field("characterLimit", &F::characterLimit)
      .field("interactable", &F::interactable)
      .field("caretBlinkRate", &F::caretBlinkRate)
      .field("caretWidth", &F::caretWidth)
      .field("customCaretColor", &F::customCaretColor)
      .field("caretColor", &F::caretColor)
      .field("onValueChanged", &F::onValueChanged)
      .field("onEndEdit", &F::onEndEdit)
      .field("text", std::function<void(F&, const Json&, LoadContext&)>([](F& f, const Json& j, LoadContext& c) {
               if (!jsonio::isString(j)) {
                 c.error("InputField.text must be a text");
                 return;
               }
               // Loading a scene sets the text without raising onValueChanged.
               f.SetTextWithoutNotify(jsonio::toString(j));
             }))
      .method("setText", &F::setText)
      .method("ActivateInputField", &F::ActivateInputField)
      .method("DeactivateInputField", &F::DeactivateInputField);
  return true;
}();
}  // namespace

}  // namespace eng
