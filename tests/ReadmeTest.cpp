// The README's table of folders stays true: every folder it names is there, and every folder of
// the tree and of src/ is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(Readme, TheLayoutTableNamesEveryFolderThatIsThereAndNoOther) {
  std::ifstream in(test::SOURCE_TREE / "README.md");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const size_t start = text.find("## Layout");
  ASSERT_NE(start, std::string::npos) << "README.md has no Layout section";
  // The first cell of each row: `src/cards`, `board`, ... (later names share the first's folder).
  std::set<fs::path> named;
  std::istringstream rows(text.substr(start));
  std::string row;
  const std::regex name("`([^`]+)`");
  while (std::getline(rows, row)) {
    if (row.rfind("| `", 0) != 0) continue;
    const std::string cell = row.substr(1, row.find('|', 1) - 1);
    fs::path base;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it) {
      fs::path p = (*it)[1].str();
      if (p.has_parent_path()) base = p.parent_path();
      named.insert(p.has_parent_path() ? p : base / p);
    }
  }
  for (const fs::path& p : named) EXPECT_TRUE(fs::is_directory(test::SOURCE_TREE / p)) << "README.md names " << p << ", which is not there";
  for (const fs::path& dir : {fs::path(), fs::path("src")})
    for (const auto& e : fs::directory_iterator(test::SOURCE_TREE / dir)) {
      const std::string leaf = e.path().filename().string();
      if (!e.is_directory() || leaf[0] == '.' || leaf.rfind("build", 0) == 0) continue;
      if (dir.empty() && leaf == "src") continue;  // named through its folders
      EXPECT_TRUE(named.count(dir / leaf)) << "README.md's layout does not name " << (dir / leaf);
    }
}

}  // namespace
