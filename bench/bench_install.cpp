// Install size: the game laid out as a package (`cmake --install --strip` into a fresh folder:
// the stripped program and everything it loads), beside the floor - the bare SDL + font + PNG
// start-up program, stripped, with the game's font files (content any version of the game ships).
// The figures are bytes; the time is that of the install and means nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

uintmax_t bytesIn(const fs::path& dir) {
  uintmax_t total = 0;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) total += e.file_size(ec);
  return total;
}

fs::path freshFolder(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("ninefold-bench-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void report(benchmark::State& state, uintmax_t bytes, uintmax_t program) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["program_MB"] = static_cast<double>(program) / 1e6;
}

void BM_InstalledGame(benchmark::State& state) {
  fs::path prefix = freshFolder("install");
  uintmax_t bytes = 0, program = 0;
  for (auto _ : state) {
    std::string cmd = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + BUILD_DIR + "\" --prefix \"" +
                      prefix.string() + "\" --strip > /dev/null";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("cmake --install failed");
      break;
    }
    bytes = bytesIn(prefix);
    program = fs::file_size(prefix / "bin" / "ninefold");
  }
  report(state, bytes, program);
  state.counters["sounds_MB"] = static_cast<double>(bytesIn(prefix / "share/ninefold/resources/Sounds")) / 1e6;
  fs::remove_all(prefix);
}

void BM_FloorBareProgramAndFonts(benchmark::State& state) {
  fs::path dir = freshFolder("floor");
  uintmax_t bytes = 0, program = 0;
  for (auto _ : state) {
    std::string cmd = std::string("strip -o \"") + (dir / "bare").string() + "\" \"" + BARE_START_BINARY + "\"";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("strip failed");
      break;
    }
    program = fs::file_size(dir / "bare");
    bytes = program;
    for (auto& e : fs::directory_iterator(FONTS_DIR))
      if (e.path().extension() == ".ttf" || e.path().extension() == ".otf") bytes += e.file_size();
  }
  report(state, bytes, program);
  fs::remove_all(dir);
}

BENCHMARK(BM_InstalledGame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBareProgramAndFonts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
