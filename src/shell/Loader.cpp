// The static loading-text holder.
#include "shell/Loader.h"

#include "platform/ComponentRegistry.h"

using namespace eng;

void Loader::Start() { loadingText = loadingTextObject; }

void Loader::SetLoadingText(const std::string& text) {
  // A weak reference: after the scene is gone this does nothing instead of touching a dead element.
  if (Text* t = loadingText.get()) t->setText(text);
}

namespace {
const bool registered = [] {
  ComponentType<Loader>("Loader")
      .field("loadingTextObject", &Loader::loadingTextObject)
      .method("SetLoadingText", &Loader::SetText);
  return true;
}();
}  // namespace
