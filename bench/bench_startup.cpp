// Start-up: from starting the program to its first interactive menu frame, drawn in a window (SDL's
// dummy video driver, so the software renderer draws every frame as it would on a machine without
// a GPU), and the peak memory of that run. Beside it, the floor: a bare program on the same
// libraries that opens a window, one font and one full-screen PNG and presents one frame.
//
// The game runs `--script`: wait for the menu's play button, one more frame (labels are filled in
// by their components' first step), then a log line; the time is taken when that line arrives.
// A returning player (the second start on the same save, its picture cache filled) and a new
// player (an empty data folder) are measured apart.
// NINEFOLD_BENCH_MENU_PATH names the object that makes the menu interactive (default its play
// button, "GUI/Screens/Main/Play").
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

struct Run {
  double msToFrame = -1;
  long peakRssKiB = 0;
  bool ok = false;
};

// Starts the program with stderr on a pipe; the time is taken when a line containing `marker` arrives.
Run runProgram(const std::vector<std::string>& args, const std::string& marker) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    int devnull = open("/dev/null", 1);
    if (devnull >= 0) dup2(devnull, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  Run run;
  std::string buffer;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) {
    buffer.append(chunk, static_cast<size_t>(n));
    if (run.msToFrame < 0 && buffer.find(marker) != std::string::npos)
      run.msToFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  close(fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  run.peakRssKiB = ru.ru_maxrss;
  run.ok = run.msToFrame >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("ninefold-bench-" + std::to_string(getpid()) + "-" + name)).string();
}

const std::string& startupScript() {
  static const std::string path = [] {
    const char* env = std::getenv("NINEFOLD_BENCH_MENU_PATH");
    std::string object = env && *env ? env : "GUI/Screens/Main/Play";
    std::string p = tempPath("startup.script");
    std::ofstream(p) << "wait-for " << object << " 60\nwait 0.001\nlog menu interactive\nquit\n";
    return p;
  }();
  return path;
}

// A full-screen picture for the floor to load, written once.
const std::string& floorPicture(int w, int h) {
  static std::string path;
  path = tempPath("floor-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  if (std::filesystem::exists(path)) return path;
  bench::writeBackdropPng(path, w, h);
  return path;
}

void report(benchmark::State& state, const Run& r) {
  if (!r.ok) {
    state.SkipWithError("the program did not reach its first frame (run it by hand to see why)");
    return;
  }
  state.SetIterationTime(r.msToFrame / 1000);
  state.counters["peak_rss_MiB"] = r.peakRssKiB / 1024.0;
}

std::vector<std::string> gameArgs(int w, int h, const std::string& dataDir) {
  return {NINEFOLD_BINARY, "--size", std::to_string(w) + "x" + std::to_string(h), "--data-dir", dataDir,
          "--script", startupScript()};
}

void BM_StartReturningPlayer(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::string dir = tempPath("returning-" + std::to_string(w));
  std::filesystem::remove_all(dir);
  runProgram(gameArgs(w, h, dir), "menu interactive");  // the first start fills the save and caches
  Run r;
  for (auto _ : state) {
    r = runProgram(gameArgs(w, h, dir), "menu interactive");
    report(state, r);
  }
  std::filesystem::remove_all(dir);
}

void BM_StartNewPlayer(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::string dir = tempPath("new-" + std::to_string(w));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    report(state, runProgram(gameArgs(w, h, dir), "menu interactive"));
  }
  std::filesystem::remove_all(dir);
}

void BM_FloorBareSdlStart(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::string> args{BARE_START_BINARY, std::to_string(w), std::to_string(h), FLOOR_FONT_FILE,
                                floorPicture(w, h)};
  for (auto _ : state) report(state, runProgram(args, "first frame drawn"));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({1080, 2400})->Args({540, 1200})->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_StartReturningPlayer)->Apply(sizes);
BENCHMARK(BM_StartNewPlayer)->Apply(sizes);
BENCHMARK(BM_FloorBareSdlStart)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
