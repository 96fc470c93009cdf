// Scene-field reader for sounds: a clip is written as its resource path ("Sounds/Effects/COIN"),
// a list of clips as a list of paths (a missing sound keeps its place in the list, empty).
#pragma once
#include <memory>

#include "platform/AudioClip.h"
#include "platform/ComponentRegistry.h"

namespace eng {

template <>
struct FieldReader<std::shared_ptr<AudioClip>> {
  static void read(std::shared_ptr<AudioClip>& out, const Json& j, LoadContext& c);
};

}  // namespace eng
