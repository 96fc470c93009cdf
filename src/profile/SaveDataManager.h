// A scene control that erases the whole saved game (the next scene start sees a new player).
#pragma once
#include "platform/Component.h"

class SaveDataManager : public eng::Component {
 public:
  void ResetData();
};
