// The dropdown's list: opening it from the template above everything (with a full-screen blocker
// behind it that closes it), one item per option, selection, and the scene registration.
#include "platform/Dropdown.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LayoutGroup.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace eng {
namespace {

// The path of `o` below `from` ("" for `from` itself); false when it is not below.
bool relativePath(const GameObject* from, const GameObject* o, std::string& path) {
  path.clear();
  // Builds the path from the leaf upwards: a label inside "Row" inside the item gives "Label",
  // then "Row/Label". Running out of parents ends with null, which differs from `from`, and the
  // caller then ignores the path.
  for (; o && o != from; o = o->parent()) path = path.empty() ? o->name : o->name + "/" + path;
  return o == from;
}

GameObject* findPath(GameObject* from, const std::string& path) { return path.empty() ? from : from->Find(path); }

}  // namespace

// A plain string sets the text and leaves the image as it was. In an object both members are
// optional; any other kind is reported and changes nothing.
void FieldReader<Dropdown::OptionData>::read(Dropdown::OptionData& out, const Json& j, LoadContext& c) {
  if (jsonio::isString(j)) {
    out.text = jsonio::toString(j);
    return;
  }
  if (!jsonio::isObject(j)) {
    c.error("a dropdown option is a text or {\"text\": ..., \"image\": ...}");
    return;
  }
  if (auto* t = jsonio::member(j, "text")) out.text = jsonio::toString(*t);
  if (auto* i = jsonio::member(j, "image")) FieldReader<SpriteRef>::read(out.image, *i, c);
}

// Walks from this object up to the root; a single enabled CanvasGroup that is not interactable
// blocks the dropdown, while disabled groups are ignored.
bool Dropdown::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* o = gameObject(); o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void Dropdown::Awake() {
  // A start value of 7 with three options becomes 2. It is assigned directly, so waking does not
  // invoke onValueChanged.
  value_ = options.empty() ? 0 : std::clamp(startValue, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::set(int v, bool notify) {
  // With no options there is nothing to select.
  if (options.empty()) return;
  v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  // Compared after clamping: asking for 9 with three options while 2 is selected is no change and
  // announces nothing.
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  // Comes last so that listeners find value() and the caption already updated.
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { set(v, false); }

void Dropdown::RefreshShownValue() {
  OptionData data;
  // Clamped again because `options` is public and may have shrunk since the value was set. With
  // value 4 and two options the caption shows option 1, and the value itself stays 4. With no
  // options the blank data empties the caption.
  if (!options.empty()) data = options[std::clamp(value_, 0, static_cast<int>(options.size()) - 1)];
  if (Text* t = captionText.get()) t->text = data.text;
  if (Image* img = captionImage.get()) {
    img->sprite = data.image;
    img->SetEnabled(data.image != nullptr);
  }
}

// Resets the selection to 0 without invoking onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

// Appends and keeps the selected index. The refresh matters when the list was empty, since the
// caption then gains its first text.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

// Two passes, so a Toggle under any child wins over a Button under an earlier one. The search
// starts at the template's children, so a control on the template itself is not taken for the
// item.
GameObject* Dropdown::findItem() const {
  GameObject* tmpl = template_.get();
  if (!tmpl) return nullptr;
  for (auto& ch : tmpl->children())
    if (auto* t = ch->GetComponentInChildren<Toggle>(true)) return t->gameObject();
  for (auto& ch : tmpl->children())
    if (auto* b = ch->GetComponentInChildren<Button>(true)) return b->gameObject();
  return nullptr;
}

std::vector<GameObject*> Dropdown::items() const {
  std::vector<GameObject*> out;
  // Entries whose object no longer exists are skipped, so the result can be shorter than the
  // option list.
  for (auto& r : items_)
    if (GameObject* o = r.get()) out.push_back(o);
  return out;
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (expanded_)
    Hide();
  else
    Show();
}

// The checks come first and return before anything is changed. After them the order is: save the
// closed state, add the blocker, move the template to the root, copy the item per option, lay out,
// then fit to the screen. Hide undoes these steps.
void Dropdown::Show() {
  if (expanded_ || !isActiveAndEnabled() || !IsInteractable()) return;
  GameObject* tmpl = template_.get();
  if (!tmpl) {
    Log::Error("Dropdown " + gameObject()->name + " has no template to show");
    return;
  }
  GameObject* item = findItem();
  if (!item) {
    Log::Error("Dropdown " + gameObject()->name + ": the template has no item (an object with a Button or a Toggle)");
    return;
  }
  GameObject* content = item->parent();
  GameObject* root = gameObject()->root();
  std::string textPath, imagePath;
  // Paths are kept instead of the references, because those point into the prototype and each copy
  // needs its own matching child. If itemText is not inside the item, the first Text of the copy
  // is used.
  bool hasText = itemText && relativePath(item, itemText->gameObject(), textPath);
  bool hasImage = itemImage && relativePath(item, itemImage->gameObject(), imagePath);

  // Remember the template's home; the list is shown above everything else while open.
  const Transform& tt = tmpl->transform();
  // Must be recorded before the template is moved, since parent, sibling index and local placement
  // all change below.
  saved_.parent = tmpl->parent() ? tmpl->parent()->ref() : Ref<GameObject>();
  saved_.sibling = tmpl->siblingIndex();
  saved_.place.copyLocal(tt);
  saved_.contentPosition = content->transform().anchoredPosition;
  saved_.contentSize = content->transform().sizeDelta;
  saved_.itemActive = item->activeSelf();
  item_ = item->ref();
  content_ = content->ref();

  // Behind the list, a clear full-screen blocker: a press on it closes the list and reaches
  // nothing below.
  GameObject* blocker = GameObject::Create("Blocker", root);
  Transform& bt = blocker->transform();
  bt.anchorMin = {0, 0};
  bt.anchorMax = {1, 1};
  bt.pivot = {0.5f, 0.5f};
  bt.sizeDelta = {0, 0};
  bt.anchoredPosition = {0, 0};
  blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
  // The callbacks hold a Ref, not `this`, and do nothing if the dropdown no longer exists.
  Ref<Dropdown> self = ref<Dropdown>();
  blocker->AddComponent<EventTrigger>()->pointerClick.AddListener([self] {
    if (Dropdown* d = self.get()) d->Hide();
  });
  blocker_ = blocker->ref();

  tmpl->SetParent(root, true);
  // The blocker was added to the root first, so making the template the last sibling puts the list
  // above it.
  tmpl->SetAsLastSibling();
  tmpl->SetActive(true);
  item->SetActive(true);

  int n = static_cast<int>(options.size());
  for (int i = 0; i < n; ++i) {
    // On a failed copy the loop stops, and the list still opens with the items made so far.
    GameObject* copy = GameObject::Instantiate(item, content);
    if (!copy) {
      Log::Error("Dropdown " + gameObject()->name + ": the item could not be copied (it must come from a scene or prefab)");
      break;
    }
    copy->name = "Item " + std::to_string(i) + ": " + options[i].text;
    copy->SetActive(true);
    Text* label = hasText ? (findPath(copy, textPath) ? findPath(copy, textPath)->GetComponent<Text>() : nullptr)
                          : copy->GetComponentInChildren<Text>(true);
    if (label) label->text = options[i].text;
    if (hasImage)
      if (GameObject* io = findPath(copy, imagePath))
        if (Image* img = io->GetComponent<Image>()) {
          img->sprite = options[i].image;
          img->SetEnabled(options[i].image != nullptr);
        }
    // A child named "Item Checkmark" (or "Checkmark") marks the selected option.
    GameObject* mark = copy->FindDeep("Item Checkmark");
    if (!mark) mark = copy->FindDeep("Checkmark");
    if (Toggle* tg = copy->GetComponent<Toggle>()) {
      // Set without notifying, and before the listener is added, so marking the current option
      // does not select it and close the list.
      tg->SetIsOnWithoutNotify(i == value_);
      // The new toggle state is ignored: pressing the already selected item turns it off, yet
      // still counts as choosing it and closes the list.
      tg->onValueChanged.AddListener([self, i](bool) {
        if (Dropdown* d = self.get()) d->select(i);
      });
    } else {
      if (mark) mark->SetActive(i == value_);
      if (Button* b = copy->GetComponent<Button>())
        b->onClick.AddListener([self, i] {
          if (Dropdown* d = self.get()) d->select(i);
        });
    }
    items_.push_back(copy->ref());
  }
  // The prototype was active only for copying; left on, it would show as an extra row.
  item->SetActive(false);

  // Items follow the content's layout group, or stack below the prototype's place.
  Transform& ct = content->transform();
  LayoutGroup* group = content->GetComponent<LayoutGroup>();
  if (group && group->enabled()) {
    group->ForceRebuild();
  } else if (!items_.empty()) {
    float itemH = item->transform().size().y;
    for (size_t i = 0; i < items_.size(); ++i) {
      Transform& it = items_[i]->transform();
      // With 30 unit items, the first sits on the prototype's place, the second 30 below it, the
      // third 60 below.
      it.anchoredPosition = item->transform().anchoredPosition - Vec2{0, itemH * static_cast<float>(i)};
    }
    Vec2 cs = ct.size();
    // The content already has room for one item, so only the others add height: 30 tall with five
    // items of 30 becomes 150.
    float newH = cs.y + itemH * static_cast<float>(items_.size() - 1);
    ct.setSize({cs.x, newH});
    ct.anchoredPosition.y -= (newH - cs.y) * (1 - ct.pivot.y);  // the top stays put
  }
  // A short list makes the window shorter, keeping its top where it is.
  if (GameObject* view = content->parent()) {
    // If the view is 200 tall and the content 150, `extra` is 50 and the window loses 50. With a
    // pivot of 0.5 the shrinking lowers the top by 25, and the shift of 25 puts it back.
    float extra = view->transform().size().y - ct.size().y;
    if (extra > 0) {
      Transform& t = tmpl->transform();
      Vec2 s = t.size();
      t.setSize({s.x, std::max(0.0f, s.y - extra)});
      t.anchoredPosition.y += extra * (1 - t.pivot.y);
    }
  }
  // Off the bottom of the screen, the list opens above the dropdown instead.
  Rect lr = tmpl->transform().worldRect();
  Rect sr = root->transform().worldRect();
  if (lr.y < sr.y) {
    Rect dr = transform().worldRect();
    // Brings the list's bottom to the dropdown's top. For a dropdown at 40 with height 30 and a
    // list bottom at -110, the shift is 180 and the bottom lands at 70.
    float shift = dr.y + dr.h - lr.y;
    // If the list would then pass the top of the screen, it is only raised until its bottom meets
    // the screen's bottom.
    if (lr.y + lr.h + shift > sr.y + sr.h) shift = sr.y - lr.y;
    Vec3 p = tmpl->transform().position();
    p.y += shift;
    tmpl->transform().setPosition(p);
  }
  expanded_ = true;
  // Scrolls in proportion to the selection: of five options, index 0 gives 1, index 1 gives 0.75
  // and index 4 gives 0. The test for more than one option avoids dividing by zero.
  if (ScrollRect* scroll = tmpl->GetComponentInChildren<ScrollRect>(); scroll && n > 1)
    scroll->setVerticalNormalizedPosition(1.0f - static_cast<float>(value_) / static_cast<float>(n - 1));
}

// Listeners of onValueChanged run while the list is still open. Choosing the current option
// announces nothing but closes the list all the same.
void Dropdown::select(int index) {
  set(index, true);
  Hide();
}

void Dropdown::Hide() {
  if (!expanded_) return;
  // Cleared before any object is deactivated, so a nested call to Hide returns at once.
  expanded_ = false;
  for (auto& r : items_)
    if (GameObject* o = r.get()) {
      o->SetActive(false);
      GameObject::Destroy(o);
    }
  items_.clear();
  if (GameObject* b = blocker_.get()) {
    b->SetActive(false);
    GameObject::Destroy(b);
  }
  blocker_.reset();
  GameObject* tmpl = template_.get();
  if (!tmpl) return;
  if (GameObject* item = item_.get()) item->SetActive(saved_.itemActive);
  tmpl->SetActive(false);
  GameObject* home = saved_.parent.get();
  if (!home) {
    // The place it came from is gone; the list goes with it.
    GameObject::Destroy(tmpl);
    return;
  }
  // Parent first, then sibling index, then placement: the saved index and local values only have
  // meaning under the original parent.
  tmpl->SetParent(home, false);
  tmpl->SetSiblingIndex(saved_.sibling);
  tmpl->transform().copyLocal(saved_.place);
  // Show may have resized and moved the content to fit the copies; without this, each opening
  // would start from the previous one's size.
  if (GameObject* c = content_.get()) {
    c->transform().anchoredPosition = saved_.contentPosition;
    c->transform().sizeDelta = saved_.contentSize;
  }
}

// While open, the list and the blocker sit under the root, so disabling the dropdown's own object
// would not hide them.
void Dropdown::OnDisable() { Hide(); }

namespace {
// The scene's "value" is bound to startValue, not to the live index, so it takes effect through
// the clamping in Awake.
const bool registered = [] {
  using D = Dropdown;
  ComponentType<D>("Dropdown")
      .field("template", &D::template_)
      .field("captionText", &D::captionText)
      .field("captionImage", &D::captionImage)
      .field("itemText", &D::itemText)
      .field("itemImage", &D::itemImage)
      .field("options", &D::options)
      .field("interactable", &D::interactable)
      .field("value", &D::startValue)
      .field("onValueChanged", &D::onValueChanged)
      .method("setValue", &D::setValue)
      .method("Show", &D::Show)
      .method("Hide", &D::Hide)
      .method("RefreshShownValue", &D::RefreshShownValue)
      .method("ClearOptions", &D::ClearOptions);
  return true;
}();
}  // namespace

}  // namespace eng
