// Base of the localized labels: renders once it starts and again on every language change while
// it lives; one label's failed lookup is logged for that label and does not stop the others.
#pragma once
#include <string>

#include "platform/Component.h"

class LanguageFollower : public eng::Component {
 public:
  // Renders in the current language; a failed lookup throws and leaves the element as it was.
  virtual void Localize() = 0;

  void Start() override;
  void OnDestroy() override;

 private:
  void subscribe();
  int listener_ = 0;
};
