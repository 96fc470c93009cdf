// The sizes an object asks of a layout group: from its LayoutElement where set, otherwise from what
// it shows (a nested layout group, a text, a picture). Min <= preferred; flexible is a share of
// the space left over.
#pragma once

namespace eng {

class GameObject;

class LayoutUtility {
 public:
  static float GetMinSize(GameObject* o, int axis);
  static float GetPreferredSize(GameObject* o, int axis);
  static float GetFlexibleSize(GameObject* o, int axis);
  // The three at once (what the three calls give, with the object's components looked up once).
  static void GetSizes(GameObject* o, int axis, float& min, float& preferred, float& flexible);
  // True for an object whose enabled LayoutElement says ignoreLayout.
  static bool IgnoresLayout(const GameObject* o);
  // Runs the size fitter and layout group on the object now (scroll views call it before reading
  // their content's size).
  static void RebuildNow(GameObject* o);
};

}  // namespace eng
