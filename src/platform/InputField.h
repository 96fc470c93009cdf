// A one-line text box: a press gives it the keyboard, typed text is appended (up to characterLimit
// characters), backspace removes the last character, return ends the edit and escape ends it
// restoring the text from before. The content shows in `textComponent`, the `placeholder` while it
// is empty, and a blinking caret (made by the field) follows the last character while editing.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Graphic.h"
#include "platform/PointerHandlers.h"

namespace eng {

class Text;
class Image;

class InputField : public Component, public IPointerClickHandler, public IKeyboardFocusHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  // Most characters the text may hold; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;
  // Blinks per second; 0 keeps the caret lit.
  float caretBlinkRate = 0.85f;
  float caretWidth = 4;  // reference units
  // The caret takes the text's colour unless a colour of its own is asked for.
  bool customCaretColor = false;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  // The text after every change (typing, backspace, setText).
  Event<std::string> onValueChanged;
  // The text when editing ends (return, escape, a press elsewhere, the field going away).
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to characterLimit); onValueChanged when it differs.
  void setText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  bool isFocused() const { return focused_; }
  // Interactable, and no CanvasGroup above forbids it.
  bool IsInteractable() const;
  void ActivateInputField();
  void DeactivateInputField();

  // Number of characters (not bytes) in a UTF-8 text.
  static int CharacterCount(const std::string& utf8);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnTextInput(const std::string& typed) override;
  void OnFocusLost() override;

 private:
  void apply(std::string value, bool notify);
  void refreshShown();
  void ensureCaret();
  void placeCaret();
  void endEdit(bool restore);
  std::string text_;
  std::string textBeforeEdit_;
  bool focused_ = false;
  bool startedTextInput_ = false;
  double blinkStart_ = 0;
  Ref<GameObject> caret_;
};

}  // namespace eng
