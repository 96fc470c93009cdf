// Scene registration of the basic UI components: pictures, texts, buttons, pointer triggers and
// group alpha.
#include <nlohmann/json.hpp>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventTrigger.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace eng {
namespace {

// Scene files reach the UI components through this code: it gives each component type a name and
// ties JSON keys to its members. The work happens in the initializer of one namespace-scope
// constant, so no function here has to be called. Most keys go straight to a member pointer. The
// three enum-valued keys, imageType, fillMethod and alignment, go through lambdas instead, which
// turn a word into the enum value and report an unknown word through the LoadContext.
TextAlign parseAlign(const std::string& s, bool& ok) {
  // Names are compared exactly, case included: "top-left" is found, "Top-Left" is not.
  static const std::pair<const char*, TextAlign> names[] = {
      {"top-left", TextAlign::TopLeft},      {"top", TextAlign::Top},
      {"top-right", TextAlign::TopRight},    {"left", TextAlign::Left},
      {"center", TextAlign::Center},         {"right", TextAlign::Right},
      {"bottom-left", TextAlign::BottomLeft}, {"bottom", TextAlign::Bottom},
      {"bottom-right", TextAlign::BottomRight}};
  for (auto& [n, a] : names)
    if (s == n) {
      ok = true;
      return a;
    }
  // Center is returned here too, so a caller can tell an unknown name from "center" only by ok.
  ok = false;
  return TextAlign::Center;
}

// The bool carries no information; it exists so that the lambda runs during static initialization.
const bool registered = [] {
  // color and raycastTarget are listed once here; Image and Text name "Graphic" as their second
  // argument and do not list them again.
  ComponentType<Graphic>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);

  ComponentType<Image>("Image", "Graphic")
      .field("sprite", &Image::sprite)
      .field("preserveAspect", &Image::preserveAspect)
      .field("sliceScale", &Image::sliceScale)
      .field("sliceBorder", &Image::sliceBorder)
      .field("fillAmount", &Image::fillAmount)
      .field("fillOrigin", &Image::fillOrigin)
      .field("circleMask", &Image::circleMask)
      // "type" names the component itself in a scene file, so the picture's kind has its own key.
      .field("imageType",
             std::function<void(Image&, const Json&, LoadContext&)>([](Image& img, const Json& j, LoadContext& c) {
               // A value that is not a string becomes "", matches no kind and ends in the same
               // error as a misspelled word; img.type then keeps the value it had.
               std::string t = j.is_string() ? j.get<std::string>() : "";
               if (t == "simple") img.type = Image::Type::Simple;
               else if (t == "sliced") img.type = Image::Type::Sliced;
               else if (t == "filled") img.type = Image::Type::Filled;
               else c.error("Image.imageType must be simple, sliced or filled");
             }))
      .field("fillMethod",
             std::function<void(Image&, const Json&, LoadContext&)>([](Image& img, const Json& j, LoadContext& c) {
               // Works as for imageType: a number or an unknown word reports the error and leaves
               // fillMethod unchanged.
               std::string t = j.is_string() ? j.get<std::string>() : "";
               if (t == "horizontal") img.fillMethod = Image::FillMethod::Horizontal;
               else if (t == "vertical") img.fillMethod = Image::FillMethod::Vertical;
               else c.error("Image.fillMethod must be horizontal or vertical");
             }))
      .method("SetNativeSize", &Image::SetNativeSize);

  ComponentType<Text>("Text", "Graphic")
      .field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("autoSize", &Text::autoSize)
      .field("fontSizeMin", &Text::fontSizeMin)
      .field("fontSizeMax", &Text::fontSizeMax)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing)
      .field("outlineWidth", &Text::outlineWidth)
      .field("outlineColor", &Text::outlineColor)
      .field("richText", &Text::richText)
      .field("alignment",
             std::function<void(Text&, const Json&, LoadContext&)>([](Text& t, const Json& j, LoadContext& c) {
               // Starts false so that a non-string value, which never reaches parseAlign, is
               // reported as well. Such a value leaves the alignment untouched, while an unknown
               // word sets it to Center before the error. dump() shows the value as JSON, so 5 is
               // reported as 5 and a word in quotes.
               bool ok = false;
               if (j.is_string()) t.alignment = parseAlign(j.get<std::string>(), ok);
               if (!ok) c.error("unknown text alignment " + j.dump());
             }))
      .method("setText", &Text::setText);

  ComponentType<Button>("Button")
      .field("onClick", &Button::onClick)
      .field("interactable", &Button::interactable)
      .field("targetGraphic", &Button::targetGraphic)
      .field("normalColor", &Button::normalColor)
      .field("highlightedColor", &Button::highlightedColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("pressedScale", &Button::pressedScale)
      .method("setInteractable", &Button::setInteractable);

  ComponentType<EventTrigger>("EventTrigger")
      .field("pointerDown", &EventTrigger::pointerDown)
      .field("pointerUp", &EventTrigger::pointerUp)
      .field("pointerClick", &EventTrigger::pointerClick)
      .field("pointerEnter", &EventTrigger::pointerEnter)
      .field("pointerExit", &EventTrigger::pointerExit);

  ComponentType<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  return true;
}();

}  // namespace
}  // namespace eng
