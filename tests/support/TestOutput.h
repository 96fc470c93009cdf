// Where tests write: an emptied folder of a test's own under the build's test-output folder, and
// the pictures in the build's screenshots folder (named by screen, size and language).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"

namespace test {

// build/test-output/NAME, emptied and made anew.
inline std::filesystem::path freshFolder(const std::string& name) {
  std::filesystem::path p = std::filesystem::path(NINEFOLD_BINARY_DIR) / "test-output" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// build/screenshots/FILE (the folder made when missing).
inline std::filesystem::path screenshotFile(const std::string& file) {
  std::filesystem::path dir = std::filesystem::path(NINEFOLD_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return dir / file;
}

// One case of a parameterised screenshot test: the window's size and the language.
struct Shot {
  int w, h;
  const char* language;
};

// "WxH_LANGUAGE".
inline std::string sizeAndLanguage(const Shot& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + "_" + s.language;
}
// The same as the case's name in the test's.
inline std::string shotName(const ::testing::TestParamInfo<Shot>& info) { return sizeAndLanguage(info.param); }
inline void PrintTo(const Shot& s, std::ostream* os) { *os << sizeAndLanguage(s); }

// "WHAT_WxH.png", or "WHAT_WxH_LANGUAGE.png" in a language other than English.
inline std::string shotFileName(const std::string& what, int width, int height, const std::string& language) {
  return what + "_" + std::to_string(width) + "x" + std::to_string(height) +
         (language == "English" ? "" : "_" + language) + ".png";
}

// Draws the engine's window into FILE: a failure when nothing or next to nothing (under 20 kB, a
// blank window) was written.
inline ::testing::AssertionResult writePicture(eng::Engine& engine, const std::filesystem::path& file) {
  if (!engine.screenshot(file.string())) return ::testing::AssertionFailure() << file << " was not written";
  if (std::filesystem::file_size(file) <= 20000u)
    return ::testing::AssertionFailure() << file << " is only " << std::filesystem::file_size(file) << " bytes";
  return ::testing::AssertionSuccess();
}

}  // namespace test
