// A pick-one control: the caption shows the selected option; a click opens the template as a list
// of the options above everything else, one item per option (copies of the template's item: an
// object with a Button or a Toggle and a Text), and choosing an item selects it and closes the list.
// A press anywhere outside the list closes it without a change.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/PointerHandlers.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"

namespace eng {

class GameObject;
class Text;
class Image;

class Dropdown : public Component, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    SpriteRef image;
  };

  // The list shown on a click: an inactive child holding the item prototype.
  Ref<GameObject> template_;
  // Where the selected option's text and picture show.
  Ref<Text> captionText;
  Ref<Image> captionImage;
  // Inside the item prototype: where each item shows its option (the item's first Text when unset).
  Ref<Text> itemText;
  Ref<Image> itemImage;
  std::vector<OptionData> options;
  bool interactable = true;
  // The selected index after every change.
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Selects an option (kept within the options), shows it and announces it when it changed.
  void setValue(int v);
  void SetValueWithoutNotify(int v);
  // Shows the selected option's text and picture in the caption (after editing `options`).
  void RefreshShownValue();
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);

  void Show();
  void Hide();
  bool IsExpanded() const { return expanded_; }
  bool IsInteractable() const;
  // The items of the open list, in option order (empty while closed).
  std::vector<GameObject*> items() const;

  // The value the scene gives (applied when the dropdown wakes).
  int startValue = 0;

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void set(int v, bool notify);
  void select(int index);
  GameObject* findItem() const;
  int value_ = 0;
  bool expanded_ = false;
  Ref<GameObject> blocker_;
  std::vector<Ref<GameObject>> items_;
  // Where the template lives while closed, to put it back.
  struct Saved {
    Ref<GameObject> parent;
    int sibling = 0;
    // The template's place under its home (a record of the fields only, belonging to no object).
    Transform place{nullptr};
    Vec2 contentPosition, contentSize;
    bool itemActive = true;
  } saved_;
  Ref<GameObject> item_, content_;
};

template <>
struct FieldReader<Dropdown::OptionData> {
  static void read(Dropdown::OptionData& out, const Json& j, LoadContext& c);
};

}  // namespace eng
