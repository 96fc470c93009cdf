// The game installed as a package (`cmake --install`) starts from wherever it is put and finds
// everything it loads beside itself; what it ships holds the sounds as Ogg Vorbis only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(InstalledGame, StartsFromItsOwnFolderWithItsResourcesBesideIt) {
  fs::path prefix = fs::temp_directory_path() / ("ninefold-installed-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  std::string install = std::string("\"") + NINEFOLD_CMAKE + "\" --install \"" + NINEFOLD_BINARY_DIR +
                        "\" --prefix \"" + prefix.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);

  int wav = 0, ogg = 0;
  for (auto& e : fs::recursive_directory_iterator(prefix / "share/ninefold/resources")) {
    wav += e.path().extension() == ".wav";
    ogg += e.path().extension() == ".ogg";
  }
  EXPECT_EQ(wav, 0);
  EXPECT_EQ(ogg, 30) << "22 effects and 8 music loops";

  // Started from another folder, the installed program draws the splash with its own resources.
  fs::path save = prefix / "save", shot = prefix / "splash.png";
  std::string run = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"" + (prefix / "bin/ninefold").string() +
                    "\" --headless --size 540x1200 --frames 30 --data-dir \"" + save.string() + "\" --screenshot \"" +
                    shot.string() + "\" 2> /dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_TRUE(fs::exists(shot));
  std::ifstream log(save / "game.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str().find("[error]"), std::string::npos) << text.str();
  fs::remove_all(prefix);
}

}  // namespace
