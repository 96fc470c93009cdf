// A scene control that loads another scene by name (a button's click binds to Load).
#pragma once
#include <string>

#include "platform/Component.h"

namespace eng {

class SceneSwitch : public Component {
 public:
  std::string sceneName;
  // Loads asynchronously so that the current screen stays until the next one is ready.
  bool async = true;
  void Load();
};

}  // namespace eng
