// The program: reads the options, sets up the data folder, log, store, audio and engine, and
// runs the first scene - in a window for players, or headless for tests, scripts and screenshots.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/LargeBuffers.h"
#include "platform/Log.h"
#include "platform/DesktopNotifier.h"
#include "platform/NotificationScheduler.h"
#include "platform/PictureCache.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/ScriptDriver.h"
#include "platform/Time.h"
#include "match/AnimationSpeed.h"
#include "match/MatchRecorder.h"
#include "match/MatchHistory.h"
#include "match/MatchReplay.h"
#include "match/MatchSimulator.h"
#include "profile/SaveBackup.h"
#include "shell/SystemNotice.h"

namespace {

const char* USAGE =
    "Usage: ninefold [options]\n"
    "  --headless            no window, no sound, a simulated clock as fast as the CPU allows\n"
    "  --data-dir DIR        where the saved game lives (default: the per-user data folder)\n"
    "  --scene NAME          the first scene (default: Splash)\n"
    "  --size WxH            window or screen size in pixels (default 540x1200, headless 1080x2400)\n"
    "  --seed N              seed for the random generator (a replayable run)\n"
    "  --seconds S           stop after S seconds of game time\n"
    "  --frames N            stop after N frames\n"
    "  --fps N               frame rate cap (default 60)\n"
    "  --screenshot FILE     write the last frame as a PNG\n"
    "  --script FILE         drive the game with a script (see docs/script-driver.md)\n"
    "  --dev                 turn the developer keys on\n"
    "  --simulate N          play N whole matches headless, computer against computer, and print\n"
    "                        one JSON line of results (a fresh save kept in memory unless --data-dir)\n"
    "  --player-faction F    with --simulate: the player's deck is twelve cards of faction F (1-6)\n"
    "  --record FILE         append every match's events to FILE, one JSON object a line\n"
    "                        (see docs/match-record.md)\n"
    "  --speed S             match animation speed for this run: normal, fast or fastest\n"
    "                        (default: the saved setting)\n"
    "  --replay FILE         play back the first match recorded in FILE (a --record file or a kept\n"
    "                        replay) on the match screen; nothing is saved\n"
    "  --export FILE         write the whole saved game to FILE and exit\n"
    "  --import FILE         replace the saved game with the one in FILE (checked first) and exit\n"
    "  --help                this text\n";

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string scene = "Splash";
  int width = 0, height = 0;
  bool seeded = false;
  uint64_t seed = 0;
  double seconds = -1;
  long frames = -1;
  int fps = 60;
  std::string screenshot;
  std::string script;
  bool dev = false;
  int simulate = 0;
  int playerFaction = 0;
  std::string record;
  std::optional<AnimationSpeed::Level> speed;
  std::string exportFile, importFile;
  std::string replay;
};

int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "ninefold: %s\n", problem.c_str());
  std::fputs(USAGE, stderr);
  return 2;
}

bool parseNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Returns -1 when the options are fine, else the exit code.
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    double num = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return usage("--data-dir needs a folder");
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return usage("--scene needs a scene name");
    } else if (a == "--size") {
      if (!value(v)) return usage("--size needs WxH");
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
          h < 64 || w > 8192 || h > 8192)
        return usage("--size must look like 1080x2400 (64 to 8192 each)");
      o.width = w;
      o.height = h;
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, num) || num < 0) return usage("--seed needs a whole number");
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
      o.seeded = true;
    } else if (a == "--seconds") {
      if (!value(v) || !parseNumber(v, num) || num < 0) return usage("--seconds needs a number of seconds");
      o.seconds = num;
    } else if (a == "--frames") {
      if (!value(v) || !parseNumber(v, num) || num < 0 || num != static_cast<long>(num))
        return usage("--frames needs a whole number");
      o.frames = static_cast<long>(num);
    } else if (a == "--fps") {
      if (!value(v) || !parseNumber(v, num) || num < 1 || num > 1000) return usage("--fps needs 1 to 1000");
      o.fps = static_cast<int>(num);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return usage("--screenshot needs a file");
    } else if (a == "--simulate") {
      if (!value(v) || !parseNumber(v, num) || num < 1 || num != static_cast<int>(num))
        return usage("--simulate needs a number of matches");
      o.simulate = static_cast<int>(num);
    } else if (a == "--player-faction") {
      if (!value(v) || !parseNumber(v, num) || num < 1 || num > 6 || num != static_cast<int>(num))
        return usage("--player-faction needs a faction from 1 to 6");
      o.playerFaction = static_cast<int>(num);
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return usage("--record needs a file");
    } else if (a == "--speed") {
      if (!value(v) || !(o.speed = AnimationSpeed::Parse(v))) return usage("--speed needs normal, fast or fastest");
    } else if (a == "--replay") {
      if (!value(o.replay) || o.replay.empty()) return usage("--replay needs a file");
    } else if (a == "--export") {
      if (!value(o.exportFile) || o.exportFile.empty()) return usage("--export needs a file");
    } else if (a == "--import") {
      if (!value(o.importFile) || o.importFile.empty()) return usage("--import needs a file");
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return usage("--script needs a file");
    } else {
      return usage("unknown option " + a);
    }
  }
  if (o.playerFaction && !o.simulate) return usage("--player-faction goes with --simulate");
  if (!o.exportFile.empty() && !o.importFile.empty()) return usage("--export and --import go one at a time");
  if (!o.replay.empty() && (o.simulate || !o.script.empty())) return usage("--replay goes without --simulate and --script");
  return -1;
}

// What a run sets up outside the engine - the temporary folder of a simulation, the store, the log -
// taken down on every way out of main, early errors and stop signals included.
struct RunFolder {
  std::string tempDir;
  ~RunFolder() {
    eng::PrefsStore::Close();
    eng::Log::CloseFile();
    std::error_code ec;
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir, ec);
  }
};

// The same for what lives with the engine: the match record (written while the match scene is
// still there, so a placement cut short by the end of the run is written with the board as it
// stands) and the audio.
struct EngineServices {
  bool audio = false;
  ~EngineServices() {
    MatchRecorder::Close();
    eng::NotificationScheduler::SetSystemNotifier(nullptr);
    if (!audio) return;
    eng::Audio::Shutdown();
    eng::AudioPlayer::SetTimeSource(nullptr);
  }
};

// A fresh folder in the system's temporary directory, or empty.
std::string makeTempDir(const char* prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Stopped by SIGINT or SIGTERM: the shell's convention of 128 + the signal.
int stoppedCode(int code) {
  int signal = eng::Application::stopSignal();
  if (!signal) return code;
  eng::Log::Info("stopped by signal " + std::to_string(signal));
  return 128 + signal;
}

// --export / --import: the backup of the save, with nothing else started.
int backup(const Options& opt) {
  if (eng::PrefsStore::Path().empty()) {
    std::fprintf(stderr, "ninefold: there is no saved game on disk here (no data folder)\n");
    return 1;
  }
  if (!opt.exportFile.empty()) {
    SaveBackup::Result r = SaveBackup::Export(opt.exportFile);
    std::fprintf(r.ok() ? stdout : stderr, "ninefold: %s\n", r.message.c_str());
    return r.ok() ? 0 : 1;
  }
  SaveBackup::Result r = SaveBackup::Import(opt.importFile);
  if (r.ok())
    std::printf("ninefold: %s\n", r.message.c_str());
  else
    std::fprintf(stderr, "ninefold: %s was not imported: %s; the current save is unchanged\n", opt.importFile.c_str(),
                 r.message.c_str());
  return r.ok() ? 0 : 1;
}

int run(Options& opt, RunFolder& folder) {
  if (opt.simulate) {
    opt.headless = true;
    if (opt.dataDir.empty()) folder.tempDir = opt.dataDir = makeTempDir("ninefold-sim-");
    eng::Log::SetMinimumEchoLevel(eng::LogLevel::Error);
  }
  if (opt.headless) {
    // No display and no sound device: everything stays in memory.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  eng::Application::setDev(opt.dev);
  AnimationSpeed::Override(opt.speed);
  eng::Application::setHeadless(opt.headless);

  std::string dataDir = opt.dataDir.empty() ? eng::PrefsStore::DefaultDataDir() : opt.dataDir;
  if (!dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!eng::Log::OpenFile(dataDir + "/game.log"))
      eng::Log::Warning("the log file could not be opened in " + dataDir);
    // A simulation's own folder goes when the run ends: its saved data stays in memory (no
    // writes to the disk between matches). Given a data folder, it plays on that save.
    if (folder.tempDir.empty()) eng::PrefsStore::Open(dataDir);
    std::string replays = dataDir + "/" + MatchHistory::REPLAY_FOLDER;
    SaveBackup::SetFilesFolder(replays);
    // Every match is kept for a replay (the last ones); simulations keep none.
    if (!opt.simulate) {
      MatchHistory::SetReplayFolder(replays);
      MatchRecorder::SetReplayFolder(replays, MatchHistory::MAX_REPLAYS);
    }
    // Large pictures drawn once are kept for the next start.
    eng::PictureCache::SetFolder((std::filesystem::path(dataDir) / "PictureCache").string());
  } else {
    eng::Log::Warning("no data folder: the game will not be saved");
  }
  if (!opt.exportFile.empty() || !opt.importFile.empty()) return backup(opt);

  uint64_t seed = opt.seeded ? opt.seed
                 : opt.simulate ? 1
                             : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  eng::Random::InitState(seed);
  eng::Log::Info("random seed " + std::to_string(seed));
  if (!opt.record.empty() && !MatchRecorder::Open(opt.record, seed)) {
    std::fprintf(stderr, "ninefold: the match record %s could not be opened\n", opt.record.c_str());
    return 1;
  }

  eng::EngineConfig cfg;
  cfg.headless = opt.headless;
  cfg.width = opt.width ? opt.width : (opt.headless ? 1080 : 540);
  cfg.height = opt.height ? opt.height : (opt.headless ? 2400 : 1200);
  cfg.targetFrameRate = opt.fps;
  eng::Engine engine(cfg);
  EngineServices services;
  if (!engine.ok()) {
    std::fprintf(stderr, "ninefold: the engine could not start (see the log)\n");
    return 1;
  }
  eng::Audio::Init(opt.headless ? eng::Audio::Output::Silent : eng::Audio::Output::Device);
  services.audio = true;
  // Sounds are timed on the real clock (they play at their own speed whatever the animation speed),
  // simulated in a headless run, so a silent run keeps the same state.
  eng::AudioPlayer::SetTimeSource([] { return eng::Time::unscaledTime(); });
  // Notifications that came due while the game was closed show as soon as it runs.
  if (!opt.simulate) eng::NotificationScheduler::Install();
  // A player's desktop also lists them (headless runs keep to the in-game banner).
  if (!opt.headless) eng::NotificationScheduler::SetSystemNotifier(std::make_shared<eng::DesktopNotifier>(cfg.title));
  // A scene that cannot be loaded, and trouble with the save, are told on screen.
  SystemNotice::Install();
  auto sceneFailed = [] {
    std::fprintf(stderr, "ninefold: scene %s could not be loaded (see the log)\n",
                 eng::SceneManager::LoadFailure().c_str());
    return 1;
  };
  if (!opt.replay.empty()) {
    std::string error;
    std::shared_ptr<MatchReplay::Match> replay = MatchReplay::Read(opt.replay, 0, error);
    if (!replay) {
      std::fprintf(stderr, "ninefold: %s\n", error.c_str());
      return 1;
    }
    MatchReplay::Request(replay);
    opt.scene = "GamePlay";
  }
  // In a window the failure screen stays up for the player; a headless run has nobody to read it.
  if (!eng::SceneManager::LoadSceneNow(opt.scene) &&
      (opt.headless || eng::SceneManager::activeSceneName() != eng::SceneManager::FAILURE_SCENE))
    return sceneFailed();

  if (opt.simulate) {
    MatchSimulator::Options so;
    so.matches = opt.simulate;
    so.playerFaction = opt.playerFaction;
    so.seed = seed;
    MatchSimulator::Result r = MatchSimulator::Run(engine, so);
    std::printf("%s\n", MatchSimulator::ToJson(r, so).c_str());
    std::fflush(stdout);
    return stoppedCode(r.errors == 0 && r.timeouts == 0 ? 0 : 1);
  }

  eng::ScriptDriver driver;
  bool scripted = !opt.script.empty();
  if (scripted && !driver.load(opt.script)) {
    std::fprintf(stderr, "ninefold: %s\n", driver.failure().c_str());
    return 1;
  }
  bool limited = opt.frames >= 0 || opt.seconds >= 0;
  // A headless run always ends: after 3 seconds, or two seconds after a replay has shown its result.
  bool replaying = !opt.replay.empty();
  if (opt.headless && !scripted && !limited && !replaying) opt.seconds = 3;
  long frame = 0;
  auto done = [&] {
    if (engine.quitRequested()) return true;
    if (opt.headless && !eng::SceneManager::LoadFailure().empty()) return true;
    if (scripted && (driver.failed() || (driver.finished() && !limited))) return true;
    if (opt.frames >= 0 && frame >= opt.frames) return true;
    if (opt.seconds >= 0 && eng::Time::time() + 1e-9 >= opt.seconds) return true;
    if (replaying && opt.headless && !limited && MatchReplay::FinishedAt() >= 0 &&
        eng::Time::time() >= MatchReplay::FinishedAt() + 2)
      return true;
    return false;
  };
  while (!done()) {
    if (scripted) driver.beforeFrame(engine);
    if (scripted && driver.failed()) break;
    // Headless runs draw only the frame that is photographed.
    engine.Frame(!opt.headless);
    ++frame;
    if (scripted && driver.finished() && !limited && !driver.failed()) break;
  }
  int exitCode = 0;
  if (opt.headless && !eng::SceneManager::LoadFailure().empty()) exitCode = sceneFailed();
  if (scripted && driver.failed()) {
    std::fprintf(stderr, "ninefold: %s\n", driver.failure().c_str());
    exitCode = 1;
  }
  if (!opt.screenshot.empty() && !engine.screenshot(opt.screenshot)) exitCode = 1;
  return stoppedCode(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL allocates anything.
  eng::LargeBuffers::Install();
  Options opt;
  if (int rc = parse(argc, argv, opt); rc >= 0) return rc;
  eng::Application::InstallStopSignals();
  RunFolder folder;
  try {
    return run(opt, folder);
  } catch (const std::exception& e) {
    // Unwound to here, so the save and the log are still closed properly.
    eng::Log::Error(std::string("the game stopped on an unexpected error: ") + e.what());
    std::fprintf(stderr, "ninefold: unexpected error: %s\n", e.what());
    return 1;
  }
}
