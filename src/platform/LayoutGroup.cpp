// The shared part of the layout groups: which children take part, when to arrange again, and the
// placing of one child along one axis.
#include "platform/LayoutGroup.h"

#include <initializer_list>
#include <utility>

#include "platform/ContentSizeFitter.h"
#include "platform/GameObject.h"
#include "platform/LayoutUtility.h"

namespace eng {

// Decides each frame whether a group's children must be placed again, and places them. LateUpdate
// compares a freshly computed signature with the stored one; on a difference, or when dirty_ is
// set, rebuild gathers the children and, axis by axis, lets the subclass calculate totals and then
// arrange. The signature is stored after the rebuild, so the group's own changes do not trigger
// another. children_ and totals_ are working storage, refilled by measuring as well as by
// rebuilding. The padding reader reports bad input to the load context instead of throwing.
void FieldReader<RectOffset>::read(RectOffset& out, const Json& j, LoadContext& c) {
  try {
    if (jsonio::isObject(j)) {
      if (auto* v = jsonio::member(j, "left")) out.left = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "right")) out.right = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "top")) out.top = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "bottom")) out.bottom = jsonio::toInt(*v);
    } else if (jsonio::isArray(j) && jsonio::size(j) == 4) {
      out.left = jsonio::toInt(jsonio::at(j, 0));
      out.right = jsonio::toInt(jsonio::at(j, 1));
      out.top = jsonio::toInt(jsonio::at(j, 2));
      out.bottom = jsonio::toInt(jsonio::at(j, 3));
    } else {
      // Converted before out is touched, so a value that fails to convert leaves the old padding
      // whole; the forms above assign side by side and keep what was read before a failure.
      int v = jsonio::toInt(j);
      out = {v, v, v, v};
    }
  } catch (const std::exception& e) {
    c.error(std::string("padding: ") + e.what() + " (expected {left, right, top, bottom}, a list of four or a number)");
  }
}

std::vector<GameObject*> LayoutGroup::rectChildren() const {
  std::vector<GameObject*> out;
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf() && !ch->destroyed() && !LayoutUtility::IgnoresLayout(ch.get())) out.push_back(ch.get());
  return out;
}

// Clearing keeps the vector's capacity, so measuring every frame seldom allocates. The pointers
// are borrowed from the object's child list. The filter must stay the same as in rectChildren and
// signature.
void LayoutGroup::gatherChildren() {
  children_.clear();
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf() && !ch->destroyed() && !LayoutUtility::IgnoresLayout(ch.get())) children_.push_back(ch.get());
}

// Measures without moving anything. It gathers afresh because a parent group may ask, through
// LayoutUtility, before this group has ever been rebuilt.
LayoutGroup::Totals LayoutGroup::totals(int axis) {
  gatherChildren();
  calculate(axis);
  return totals_[axis];
}

float LayoutGroup::minSize(int axis) { return totals(axis).min; }

float LayoutGroup::preferredSize(int axis) { return totals(axis).preferred; }

float LayoutGroup::flexibleSize(int axis) { return totals(axis).flexible; }

// The enum runs row by row, three to a row, so the remainder is the column and the quotient the
// row: MiddleRight is 5, giving 2 * 0.5 = 1 across and 1 * 0.5 = 0.5 down.
float LayoutGroup::alignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  Vec2 s = transform().size();
  float available = axis == 0 ? s.x : s.y;
  // Width 200, side paddings of 10 and a block of 100 leave 80; centred, the block starts at 10 +
  // 40 = 50. The surplus is negative when the content overflows, which moves a centred or
  // end-aligned block back past the start padding.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(GameObject* child, int axis, float pos, float size) {
  Transform& t = child->transform();
  // Keep the child's current size when switching its anchors to the corner.
  Vec2 current = t.size();
  if (axis == 0) {
    t.anchorMin.x = t.anchorMax.x = 0;
    float s = size >= 0 ? size : current.x;
    t.sizeDelta.x = s;
    // The position refers to the pivot, not the edge: pos 10, width 100 and pivot 0.5 give 60.
    t.anchoredPosition.x = pos + s * t.pivot.x;
  } else {
    t.anchorMin.y = t.anchorMax.y = 1;
    float s = size >= 0 ? size : current.y;
    t.sizeDelta.y = s;
    // Y grows upwards while pos counts down from the top, hence the signs: pos 20, height 50 and
    // pivot 0.5 give -45.
    t.anchoredPosition.y = -pos - s * (1 - t.pivot.y);
  }
}

void LayoutGroup::rebuild() {
  gatherChildren();
  ContentSizeFitter* fitter = gameObject()->GetComponent<ContentSizeFitter>();
  if (fitter && !fitter->enabled()) fitter = nullptr;
  // Widths first: a flexible grid's height follows from its width.
  for (int axis = 0; axis < 2; ++axis) {
    calculate(axis);
    // Before arrange, because startOffset reads the group's size, which the fitter may change
    // here.
    if (fitter) fitter->FitAxis(axis, totals_[axis].min, totals_[axis].preferred);
    arrange(axis);
  }
}

// Takes a signature down, or - given the one taken last time - only says whether the new one
// differs from it, value by value, without writing it anywhere.
class LayoutGroup::SignatureSink {
 public:
  // The constructor picks the mode: mutable lists are appended to, const lists are compared
  // against. Only the pointers of the chosen mode are set.
  SignatureSink(std::vector<float>& sig, std::vector<const void*>& ids) : sig_(&sig), ids_(&ids) {}
  SignatureSink(const std::vector<float>& last, const std::vector<const void*>& lastIds)
      : last_(&last), lastIds_(&lastIds) {}
  void add(std::initializer_list<float> values) { add(values.begin(), values.size()); }
  void add(const float* values, size_t n) {
    if (sig_) {
      sig_->insert(sig_->end(), values, values + n);
      return;
    }
    // Running past the stored list is already a difference. Once differs_ is set it stays set, so
    // at_ no longer matters.
    if (differs_ || at_ + n > last_->size()) {
      differs_ = true;
      return;
    }
    // As the lists' == compares them: a value that is not equal to itself never matches.
    for (size_t i = 0; i < n; ++i)
      if (!((*last_)[at_ + i] == values[i])) differs_ = true;
    at_ += n;
  }
  void id(const void* child) {
    if (ids_) {
      ids_->push_back(child);
      return;
    }
    if (differs_ || idAt_ >= lastIds_->size() || (*lastIds_)[idAt_] != child) differs_ = true;
    ++idAt_;
  }
  // Compared in full: the new signature is not the last one.
  bool differs() const { return differs_ || at_ != last_->size() || idAt_ != lastIds_->size(); }

 private:
  std::vector<float>* sig_ = nullptr;
  std::vector<const void*>* ids_ = nullptr;
  const std::vector<float>* last_ = nullptr;
  const std::vector<const void*>* lastIds_ = nullptr;
  size_t at_ = 0, idAt_ = 0;
  bool differs_ = false;
};

// Child positions are left out, so moving a child by hand does not cause a new arrangement. Values
// must be added in the same order each time, since they are compared by index.
void LayoutGroup::signature(SignatureSink& sink) {
  const Transform& t = transform();
  Vec2 s = t.size();
  sink.add({s.x, s.y, static_cast<float>(padding.left), static_cast<float>(padding.right),
            static_cast<float>(padding.top), static_cast<float>(padding.bottom), static_cast<float>(childAlignment)});
  if (auto* f = gameObject()->GetComponent<ContentSizeFitter>())
    sink.add({f->enabled() ? 1.0f : 0.0f, static_cast<float>(f->horizontalFit), static_cast<float>(f->verticalFit)});
  groupSig_.clear();
  appendSignature(groupSig_);
  sink.add(groupSig_.data(), groupSig_.size());
  for (auto& child : gameObject()->children()) {
    GameObject* ch = child.get();
    if (!ch->activeSelf() || ch->destroyed() || LayoutUtility::IgnoresLayout(ch)) continue;
    sink.id(ch);
    const Transform& ct = ch->transform();
    sink.add({ct.pivot.x, ct.pivot.y, ct.anchorMin.x, ct.anchorMin.y, ct.anchorMax.x, ct.anchorMax.y});
    Vec2 cs = ct.size();
    for (int axis = 0; axis < 2; ++axis) {
      // A controlled child counts by the sizes it asks for, since its actual size is set by the
      // group; otherwise its actual size is what shifts its neighbours.
      if (controlsChildSize(axis)) {
        float min, preferred, flexible;
        LayoutUtility::GetSizes(ch, axis, min, preferred, flexible);
        sink.add({min, preferred, flexible});
      } else {
        sink.add({axis == 0 ? cs.x : cs.y});
      }
    }
  }
}

void LayoutGroup::takeSignature() {
  lastSig_.clear();
  lastIds_.clear();
  SignatureSink sink(lastSig_, lastIds_);
  signature(sink);
}

bool LayoutGroup::signatureChanged() {
  // Compared as it is taken: this runs for every group every frame.
  SignatureSink sink(std::as_const(lastSig_), std::as_const(lastIds_));
  signature(sink);
  return sink.differs();
}

void LayoutGroup::LateUpdate() {
  if (!enabled()) return;
  if (!dirty_ && !signatureChanged()) return;
  rebuild();
  dirty_ = false;
  // Taken again: the pass itself may have resized the group (a size fitter).
  takeSignature();
}

// Makes the same checks as LateUpdate without acting on them, so true means LateUpdate would
// change nothing now.
bool LayoutGroup::IsIdle() {
  if (!enabled()) return true;
  if (dirty_) return false;
  return !signatureChanged();
}

namespace {
void rebuildBelow(GameObject* o) {
  for (auto& ch : o->children()) {
    if (!ch->activeSelf() || ch->destroyed()) continue;
    // Descent stops at an enabled group because its ForceRebuild continues below it; plain objects
    // and disabled groups are walked through.
    if (auto* g = ch->GetComponent<LayoutGroup>(); g && g->enabled())
      g->ForceRebuild();
    else
      rebuildBelow(ch.get());
  }
}
}  // namespace

void LayoutGroup::ForceRebuild() {
  if (!enabled()) return;
  rebuild();
  dirty_ = false;
  takeSignature();
  // Last, so that nested groups arrange themselves within the sizes this group has just given
  // them.
  rebuildBelow(gameObject());
}

}  // namespace eng
