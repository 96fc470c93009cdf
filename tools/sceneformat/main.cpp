// scene_format: writes scene and prefab files in their one layout, or with --check tells which
// files are not and the command that fixes each.
// Usage: scene_format [--check] FILE_OR_FOLDER...   (a folder: every .json file below it)
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "SceneFormat.h"

namespace fs = std::filesystem;

// Collects all paths first, then takes each file whole through Format and compares the result with
// what was read. A difference is written back, or only reported with --check. Because no file is
// opened until the arguments are done, --check works in any position. Files that fail are counted
// and passed over, and any count above zero gives exit status 1.
int main(int argc, char** argv) {
  bool check = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << "Usage: scene_format [--check] FILE_OR_FOLDER...\n"
                   "  writes each scene or prefab file (every .json below a folder) in its one layout;\n"
                   "  --check changes nothing and lists the files that are not, exit status 1\n";
      return 0;
    } else if (fs::is_directory(arg)) {
      // The extension filter applies only below folders; a file named directly is taken whatever
      // its extension.
      for (const auto& e : fs::recursive_directory_iterator(arg))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    } else {
      files.emplace_back(arg);
    }
  }
  // Folder iteration has no specified order; sorting keeps the output the same between runs.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::cerr << "scene_format: no files given (--help)\n";
    return 2;
  }
  int bad = 0;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::cerr << f.string() << ": cannot be read\n";
      ++bad;
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    sceneformat::Result r = sceneformat::Format(text);
    if (!r.text) {
      std::cerr << f.string() << ": " << r.error << "\n";
      ++bad;
      continue;
    }
    // Compared byte for byte, with the file read in binary so that carriage returns count as
    // differences. A file already in layout is not rewritten.
    if (*r.text == text) continue;
    if (check) {
      std::cout << f.string() << " is not formatted; fix it with: " << fs::absolute(argv[0]).string() << " "
                << fs::absolute(f).string() << "\n";
      ++bad;
    } else {
      std::ofstream(f, std::ios::binary | std::ios::trunc) << *r.text;
      std::cout << "formatted " << f.string() << "\n";
    }
  }
  return bad ? 1 : 0;
}
