// Reads sound paths in scene files into shared clips.
#include "platform/AudioClipField.h"

#include <nlohmann/json.hpp>

namespace eng {

void FieldReader<std::shared_ptr<AudioClip>>::read(std::shared_ptr<AudioClip>& out, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) {
    c.error("expected a sound path, found " + j.dump());
    return;
  }
  const std::string path = j.get<std::string>();
  out = path.empty() ? nullptr : AudioClip::Load(path);
  if (!out && !path.empty()) c.error("no sound at " + path);
}

}  // namespace eng
