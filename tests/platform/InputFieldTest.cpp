// Text entry: focus by a press, typing, backspace by whole characters, the character limit, ending
// an edit (return, escape, a press elsewhere), the placeholder, the caret and scene fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/SceneLoader.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Drives an InputField in a headless engine with injected pointer, text and key input, then
// compares its text, focus, caret and reported events. SetUp builds the field with its two texts
// and attaches listeners that append to changes_ and ends_, so the tests can check what was
// announced and how often. The helpers inject input and then run one frame, so expectations can
// follow directly. The last test ignores the fixture's field and builds another from scene JSON.
class InputFieldTest : public ::testing::Test {
 protected:
  // A 600 x 120 field in the middle of the canvas (window x 240..840, y 1140..1260).
  void SetUp() override {
    engine_ = test::headlessEngine();
    GameObject* o = GameObject::Create("NameField");
    o->transform().sizeDelta = {600, 120};
    o->AddComponent<Image>();
    field_ = o->AddComponent<InputField>();
    text_ = stretchedText(o, "Text");
    text_->alignment = TextAlign::Left;
    placeholder_ = stretchedText(o, "Placeholder");
    placeholder_->text = "Your name";
    field_->textComponent = text_->ref<Text>();
    field_->placeholder = placeholder_->ref<Graphic>();
    field_->onValueChanged.AddListener([this](std::string s) { changes_.push_back(s); });
    field_->onEndEdit.AddListener([this](std::string s) { ends_.push_back(s); });
    // The caret test looks up its object straight after SetUp, so the field must have made it by
    // the end of this frame at the latest.
    engine_->Frame(false);
  }
  // With anchors at the parent's corners, sizeDelta is added to the parent's size: in the 600 x
  // 120 field the text is 600 - 40 = 560 wide and 120 high.
  Text* stretchedText(GameObject* parent, const std::string& name) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().anchorMin = {0, 0};
    o->transform().anchorMax = {1, 1};
    o->transform().sizeDelta = {-40, 0};
    Text* t = o->AddComponent<Text>();
    t->fontSize = 60;
    t->wrap = false;
    return t;
  }
  // Press and release are both injected before the one frame, so a whole tap is handled in it.
  void tap(Vec2 p) {
    Input::InjectPointerDown(p);
    Input::InjectPointerUp(p);
    engine_->Frame(false);
  }
  void type(const std::string& s) {
    Input::InjectText(s);
    engine_->Frame(false);
  }
  void key(const std::string& k) {
    Input::InjectKey(k);
    engine_->Frame(false);
  }
  GameObject* caret() { return text_->gameObject()->Find("Caret"); }

  // Declared before the engine so they outlive it: the field it destroys last may still end its
  // editing and report to them.
  std::vector<std::string> changes_, ends_;
  std::unique_ptr<Engine> engine_;
  // These three are borrowed: the objects belong to the engine's scene and must not be used once
  // engine_ is gone.
  InputField* field_ = nullptr;
  Text* text_ = nullptr;
  Text* placeholder_ = nullptr;
};

TEST_F(InputFieldTest, APressFocusesTypingAppendsAndBackspaceRemovesWholeCharacters) {
  type("ignored");  // not focused yet
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(placeholder_->enabled());

  tap({540, 1200});
  ASSERT_TRUE(field_->isFocused());
  EXPECT_EQ(EventSystem::keyboardFocus(), field_);
  type("Zo");
  type("\xC3\xAB");  // e with diaeresis: two bytes, one character
  EXPECT_EQ(field_->text(), "Zo\xC3\xAB");
  EXPECT_EQ(text_->text, field_->text());
  EXPECT_FALSE(placeholder_->enabled());
  // Both bytes of the character must go; taking only the last would leave a lone \xC3, which is
  // not valid UTF-8.
  key("backspace");
  EXPECT_EQ(field_->text(), "Zo");
  type("\xD0\x98\xD0\xB2");  // Cyrillic "Iv"
  // Backspaces may also arrive as characters within typed text. Four characters less three leave
  // "Z", and the batch is announced as one change, without the steps between.
  type("\b\b\b");
  EXPECT_EQ(field_->text(), "Z");
  // One entry for each input that changed the text; what was typed before the focus is not among
  // them.
  std::vector<std::string> expected = {"Zo", "Zo\xC3\xAB", "Zo", "Zo\xD0\x98\xD0\xB2", "Z"};
  EXPECT_EQ(changes_, expected);

  key("backspace");
  key("backspace");  // nothing left to remove
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(placeholder_->enabled());
  // Two presses but one more entry: the second found the text empty and announced nothing.
  EXPECT_EQ(changes_.size(), expected.size() + 1);

  type("Rex");
  key("return");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(EventSystem::keyboardFocus(), nullptr);
  EXPECT_EQ(ends_, std::vector<std::string>{"Rex"});
  // Return took the focus away, so this text must not reach the field.
  type("more");
  EXPECT_EQ(field_->text(), "Rex");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersAndControlCharactersAreDropped) {
  field_->characterLimit = 4;
  // The line break is dropped before the limit is applied: "Abcdefg" is cut to "Abcd". Were it
  // counted, only "Abc" would remain.
  field_->setText("Ab\ncdefg");
  EXPECT_EQ(field_->text(), "Abcd");
  field_->setText("");
  tap({540, 1200});
  type("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2");  // six Cyrillic letters
  EXPECT_EQ(InputField::CharacterCount(field_->text()), 4);
  // Four letters are eight bytes here; a limit counted in bytes would have kept two letters.
  EXPECT_EQ(field_->text(), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
  type("\t\x7F");
  EXPECT_EQ(InputField::CharacterCount(field_->text()), 4);
  // Same text again: no change to announce.
  size_t before = changes_.size();
  field_->setText(field_->text());
  EXPECT_EQ(changes_.size(), before);
}

TEST_F(InputFieldTest, EditingEndsOnAPressElsewhereAndEscapeRestoresTheTextBefore) {
  field_->setText("Old");
  tap({540, 1200});
  type("er");
  tap({540, 400});  // outside the field
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ends_, std::vector<std::string>{"Older"});

  tap({540, 1200});
  type("!!!");
  key("escape");
  EXPECT_FALSE(field_->isFocused());
  // Escape goes back to the text at the start of this edit, "Older", not to the "Old" set before
  // the first one.
  EXPECT_EQ(field_->text(), "Older");
  EXPECT_EQ(ends_.back(), "Older");

  field_->interactable = false;
  tap({540, 1200});
  // A field that is not interactable takes no focus, so this tap starts no edit and adds nothing
  // to ends_.
  EXPECT_FALSE(field_->isFocused());
  field_->interactable = true;
  tap({540, 1200});
  ASSERT_TRUE(field_->isFocused());
  // Hiding the field ends the edit too.
  field_->gameObject()->SetActive(false);
  EXPECT_FALSE(field_->isFocused());
  // One end for each edit: the press elsewhere, the escape and the hiding.
  EXPECT_EQ(ends_.size(), 3u);
}

TEST_F(InputFieldTest, TheCaretBlinksAfterTheLastCharacterWhileEditing) {
  ASSERT_NE(caret(), nullptr);
  EXPECT_FALSE(caret()->activeSelf());
  tap({540, 1200});
  EXPECT_TRUE(caret()->activeSelf());
  Rect textRect = text_->transform().worldRect();
  float emptyX = caret()->transform().worldRect().x;
  EXPECT_NEAR(emptyX, textRect.x, 5);  // left-aligned: at the start
  type("Wide name");
  float typedX = caret()->transform().worldRect().x;
  EXPECT_GT(typedX, emptyX + 100);
  EXPECT_LT(typedX, textRect.x + textRect.w);
  Rect cr = caret()->transform().worldRect();
  EXPECT_GT(cr.y, textRect.y);
  EXPECT_LT(cr.y + cr.h, textRect.y + textRect.h);

  // 0.85 blinks a second: dark for the second half of each blink.
  engine_->RunSeconds(0.7);
  // A blink lasts 1 / 0.85 = 1.18 s, so the lit half is over after 0.59 s and 0.7 s falls in the
  // dark half.
  EXPECT_FALSE(caret()->activeSelf());
  engine_->RunSeconds(0.5);
  // 0.7 + 0.5 = 1.2 s is just past the first blink, in the lit half of the second. Changing either
  // wait can move this check into a dark half.
  EXPECT_TRUE(caret()->activeSelf());
  key("return");
  EXPECT_FALSE(caret()->activeSelf());
}

TEST_F(InputFieldTest, SceneFilesSetTheFieldAndItsTexts) {
  auto scene = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({"objects": [
    {"name": "Field", "rect": {"size": [600, 120]},
     "components": [{"type": "Image"},
                    {"type": "InputField", "textComponent": "Field/Text", "placeholder": "Field/Hint",
                     "characterLimit": 3, "text": "Bobby"}],
     "children": [{"name": "Text", "components": [{"type": "Text", "richText": true}]},
                  {"name": "Hint", "components": [{"type": "Text", "text": "Name"}]}]}
  ]})"));
  // The InputField names its texts by path although they are its own children, listed after it, so
  // the references can only be resolved once the children exist.
  ASSERT_TRUE(SceneLoader::BuildScene(*scene, scene, engine_->sceneRoot(), "FieldScene"));
  engine_->sceneRoot()->awakeComponents();
  engine_->Frame(false);
  auto* f = engine_->sceneRoot()->Find("Field")->GetComponent<InputField>();
  ASSERT_NE(f, nullptr);
  // The limit of 3 holds for the text from the scene file too: "Bobby" becomes "Bob".
  EXPECT_EQ(f->text(), "Bob");
  Text* shown = f->textComponent.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, "Bob");
  EXPECT_FALSE(shown->richText);  // typed tags stay literal
  EXPECT_FALSE(f->placeholder->enabled());
}

}  // namespace
