// Files the tests read: the source tree, a whole file's bytes and its lines.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {

// The project's source folder (the one holding README.md, src/ and resources/).
inline const std::filesystem::path SOURCE_TREE =
    std::filesystem::path(NINEFOLD_FIXTURES_DIR).parent_path().parent_path();

// The whole of FILE as it is on disk ("" when it cannot be read).
inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// FILE's lines, without their line ends (none when it cannot be read).
inline std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace test
