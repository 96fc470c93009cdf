// The script driver: parsing and running steps between frames.
#include "platform/ScriptDriver.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace eng {

// Turns a text script into steps and plays them as injected pointer, key and text input. load
// reads the file and hands it to loadText, which checks and stores the steps; beforeFrame then
// works through them, calling runStep until one needs frames to pass. Clicks, drags and waits
// leave their state in holdFrames_, moves_, waitUntil_ and waitForPath_, which later frames work
// off before the next step starts. A failure, at load or while running, sets failed_ and finished_
// together, so beforeFrame does nothing afterwards.
bool ScriptDriver::load(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    failed_ = finished_ = true;
    failure_ = "script " + file + " could not be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadText(ss.str(), file);
}

namespace {

// What each command takes: how many words at least, and which of them are numbers of seconds.
struct CommandShape {
  const char* name;
  size_t minArgs;
  int secondsArg;  // -1: none
};
// A new command needs a row here and a branch in runStep. The wait-for row asks for one word but
// puts its seconds at index 1, which makes the limit optional.
constexpr CommandShape COMMANDS[] = {
    {"wait", 1, 0},          {"wait-for", 1, 1},       {"click", 1, -1},         {"press", 1, -1},
    {"release", 1, -1},      {"move", 1, -1},          {"drag", 2, -1},          {"key", 1, -1},
    {"screenshot", 1, -1},   {"expect-text", 1, -1},   {"expect-exists", 1, -1}, {"expect-missing", 1, -1},
    {"dump-prefs", 1, -1},   {"log", 0, -1},           {"quit", 0, -1},          {"type", 1, -1},
    {"crash", 0, -1},
};
// Longer than any run needs; what is beyond it is a typing mistake.
constexpr double MAX_SECONDS = 1e7;

// strtod stops at the first character it can't use, so the end check refuses "5s" while "2.5"
// passes. It also accepts "inf" and "nan", which isfinite turns away.
bool parseSeconds(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out) && out >= 0 && out <= MAX_SECONDS;
}

}  // namespace

bool ScriptDriver::loadText(const std::string& text, const std::string& name) {
  name_ = name;
  steps_.clear();
  next_ = 0;
  failed_ = finished_ = false;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  // Captures n by reference, so the message carries the line being read at that moment. Dropping
  // the steps gathered so far keeps a half-read script from running.
  auto reject = [&](const std::string& why) {
    failed_ = finished_ = true;
    failure_ = name + " line " + std::to_string(n) + ": " + why;
    steps_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    // getline leaves the carriage return of a Windows line ending, which would otherwise become
    // part of the last argument or text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    // A # starts a comment only as the first non-blank character; later in a line it belongs to
    // the step.
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    Step s;
    s.line = n;
    std::istringstream words(line);
    words >> s.command;
    size_t after = line.find_first_of(" \t");
    if (after != std::string::npos) {
      size_t restStart = line.find_first_not_of(" \t", after);
      // Keeps the blanks that splitting into args loses: "log  a  b" gives args "a" and "b" but
      // rest "a  b".
      s.rest = line.substr(restStart == std::string::npos ? line.size() : restStart);
    }
    std::string w;
    while (words >> w) s.args.push_back(w);
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : COMMANDS)
      if (s.command == c.name) shape = &c;
    if (!shape) return reject("unknown command \"" + s.command + "\"");
    if (s.args.size() < shape->minArgs)
      return reject(s.command + " needs " + std::to_string(shape->minArgs) + " argument" +
                    (shape->minArgs > 1 ? "s" : ""));
    // True only when the seconds word was given, so a wait-for with just a path goes on to the
    // default limit below.
    if (shape->secondsArg >= 0 && s.args.size() > static_cast<size_t>(shape->secondsArg)) {
      const std::string& word = s.args[shape->secondsArg];
      if (!parseSeconds(word, s.seconds))
        return reject(s.command + ": \"" + word + "\" is not a number of seconds (0 to " +
                      std::to_string(static_cast<long>(MAX_SECONDS)) + ")");
    } else if (s.command == "wait-for") {
      s.seconds = DEFAULT_WAIT_FOR_SECONDS;
    }
    steps_.push_back(std::move(s));
  }
  // A script of blank lines and comments has nothing to run and counts as finished, not as failed.
  finished_ = steps_.empty();
  return true;
}

GameObject* ScriptDriver::find(const std::string& path) {
  // "A|B": whichever of the objects is shown (the first that exists when none is).
  if (path.find('|') != std::string::npos) {
    GameObject* existing = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      size_t bar = path.find('|', start);
      if (bar == std::string::npos) bar = path.size();
      // The piece holds no bar, so this recursion goes one level deep and ends in the plain lookup
      // below.
      GameObject* o = find(path.substr(start, bar - start));
      if (o && o->activeInHierarchy()) return o;
      if (o && !existing) existing = o;
      start = bar + 1;
    }
    return existing;
  }
  GameObject* o = SceneManager::Find(path);
  return (o && !o->destroyed()) ? o : nullptr;
}

Vec2 ScriptDriver::centreOf(GameObject* o) { return o->transform().worldRect().center(); }

void ScriptDriver::fail(const Step& s, const std::string& why) {
  failed_ = finished_ = true;
  failure_ = name_ + " line " + std::to_string(s.line) + " (" + s.command + (s.rest.empty() ? "" : " " + s.rest) +
             "): " + why;
  Log::Error(failure_);
}

// Works off pending state in a fixed order: drag moves, the held button, a timed wait, a wait for
// an object, and then new steps. The first three return while they are busy, so a gesture is
// complete before the script goes on.
void ScriptDriver::beforeFrame(Engine& engine) {
  if (finished_) return;
  // A gesture in progress moves one step a frame.
  if (!moves_.empty()) {
    Input::InjectPointerMove(moves_.front());
    moves_.erase(moves_.begin());
    if (moves_.empty() && releaseAfterMoves_) {
      releaseAfterMoves_ = false;
      // The last move and the release fall on different frames: with holdFrames_ at 1, the branch
      // below lifts the pointer on the next call.
      holdFrames_ = 1;
    }
    return;
  }
  if (holdFrames_ > 0) {
    // A click sets holdFrames_ to 2 on its own frame; the next call lowers it to 1, and the one
    // after reaches 0 and releases. The step after the click starts a call later still.
    if (--holdFrames_ == 0) Input::InjectPointerUp(releaseAt_);
    return;
  }
  if (waitUntil_ >= 0) {
    // The small margin keeps a rounding error in the time sum from costing an extra frame.
    if (Time::time() + 1e-9 < waitUntil_) return;
    waitUntil_ = -1;
  }
  if (!waitForPath_.empty()) {
    GameObject* o = find(waitForPath_);
    if (!o || !o->activeInHierarchy()) {
      // The limit is tested only after the object was found missing, so one that appears on a late
      // frame still passes.
      if (Time::time() > waitForLimit_) {
        // The original step is no longer at hand, so one is rebuilt from the saved line and path
        // for fail to report. It copies the path before the member is cleared.
        Step s{waitForLine_, "wait-for", {}, waitForPath_, 0};
        waitForPath_.clear();
        fail(s, "the object did not appear in time");
      }
      return;
    }
    waitForPath_.clear();
  }
  // Run steps until one needs frames to pass.
  while (next_ < steps_.size() && !finished_) {
    const Step& s = steps_[next_++];
    if (!runStep(engine, s)) break;
  }
  // A last step that is still holding, dragging or waiting keeps the script unfinished until a
  // later call has worked it off.
  if (next_ >= steps_.size() && moves_.empty() && holdFrames_ == 0 && waitUntil_ < 0 && waitForPath_.empty())
    finished_ = true;
}

// Returns true when the next step may run in the same frame.
bool ScriptDriver::runStep(Engine& engine, const Step& s) {
  // loadText has already refused steps with too few words; this guards the args accesses below
  // should a row in COMMANDS ask for less than its branch uses.
  auto need = [&](size_t n) {
    if (s.args.size() < n) {
      fail(s, "needs " + std::to_string(n) + " argument" + (n > 1 ? "s" : ""));
      return false;
    }
    return true;
  };
  const std::string& c = s.command;
  if (c == "wait") {
    if (!need(1)) return false;
    // The wait is first tested on the next call, so even "wait 0" lets one frame pass.
    waitUntil_ = Time::time() + s.seconds;
    return false;
  }
  if (c == "wait-for") {
    if (!need(1)) return false;
    waitForPath_ = s.args[0];
    waitForLimit_ = Time::time() + s.seconds;
    waitForLine_ = s.line;
    return false;
  }
  if (c == "click" || c == "press" || c == "release" || c == "move") {
    if (!need(1)) return false;
    GameObject* o = find(s.args[0]);
    if (!o) {
      fail(s, "no object at " + s.args[0]);
      return false;
    }
    if (!o->activeInHierarchy()) {
      fail(s, s.args[0] + " is not shown");
      return false;
    }
    Vec2 p = centreOf(o);
    if (c == "click") {
      Input::InjectPointerMove(p);
      Input::InjectPointerDown(p);
      // Remembers the point rather than the object, so the release lands where the press did even
      // if the object moves or goes away meanwhile.
      releaseAt_ = p;
      holdFrames_ = CLICK_HOLD_FRAMES;
    } else if (c == "press") {
      Input::InjectPointerMove(p);
      Input::InjectPointerDown(p);
    } else if (c == "release") {
      Input::InjectPointerUp(p);
    } else {
      Input::InjectPointerMove(p);
    }
    return false;
  }
  if (c == "drag") {
    if (!need(2)) return false;
    GameObject* a = find(s.args[0]);
    GameObject* b = find(s.args[1]);
    if (!a || !b) {
      fail(s, std::string("no object at ") + (!a ? s.args[0] : s.args[1]));
      return false;
    }
    Vec2 pa = centreOf(a), pb = centreOf(b);
    Input::InjectPointerMove(pa);
    Input::InjectPointerDown(pa);
    moves_.clear();
    // Starts at 1 because the press already happened at pa, and ends with t at exactly 1, on pb. A
    // drag from x 0 to 120 sends 10, 20 and so on up to 120, one per frame.
    for (int i = 1; i <= DRAG_FRAMES; ++i) {
      float t = static_cast<float>(i) / DRAG_FRAMES;
      moves_.push_back(pa + (pb - pa) * t);
    }
    releaseAfterMoves_ = true;
    releaseAt_ = pb;
    return false;
  }
  if (c == "key") {
    if (!need(1)) return false;
    Input::InjectKey(s.args[0]);
    return false;
  }
  if (c == "type") {
    if (!need(1)) return false;
    // "\b" in the text is a backspace.
    std::string text;
    // Uses rest so that blanks in the text survive. The characters a, backslash, b, c become a, a
    // backspace and c; a backslash before anything else is typed as it is.
    for (size_t i = 0; i < s.rest.size(); ++i) {
      if (s.rest[i] == '\\' && i + 1 < s.rest.size() && s.rest[i + 1] == 'b') {
        text += '\b';
        ++i;
      } else {
        text += s.rest[i];
      }
    }
    Input::InjectText(text);
    return false;
  }
  if (c == "screenshot") {
    if (!need(1)) return false;
    // Returning true after a failure is harmless to the order of steps: fail sets finished_, which
    // ends the loop in beforeFrame.
    if (!engine.screenshot(s.args[0])) fail(s, "the screenshot could not be written");
    return true;
  }
  if (c == "expect-text") {
    if (!need(1)) return false;
    std::string path = s.args[0];
    // rest begins with the path, so cutting off its length and the blanks after it leaves the
    // expected text with its inner blanks: "Title  Big win" gives "Big win".
    std::string expected = s.rest.size() > path.size() ? s.rest.substr(path.size()) : "";
    size_t b = expected.find_first_not_of(" \t");
    expected = b == std::string::npos ? "" : expected.substr(b);
    GameObject* o = find(path);
    if (!o) {
      fail(s, "no object at " + path);
      return false;
    }
    // The object's own Text wins over one among its children, so a path may name a button and
    // still reach its label.
    Text* t = o->GetComponent<Text>();
    if (!t) t = o->GetComponentInChildren<Text>(true);
    if (!t) {
      fail(s, path + " shows no text");
      return false;
    }
    // Either form may match, so a script can give the text as getText returns it or as plainText
    // does.
    if (t->getText() != expected && t->plainText() != expected) {
      fail(s, "expected \"" + expected + "\", found \"" + t->getText() + "\"");
      return false;
    }
    return true;
  }
  if (c == "expect-exists" || c == "expect-missing") {
    if (!need(1)) return false;
    GameObject* o = find(s.args[0]);
    // An object that exists but is inactive counts as missing for both commands.
    bool shown = o && o->activeInHierarchy();
    if (c == "expect-exists" && !shown) fail(s, s.args[0] + " is not shown");
    if (c == "expect-missing" && shown) fail(s, s.args[0] + " is shown");
    return !failed_;
  }
  if (c == "dump-prefs") {
    if (!need(1)) return false;
    std::ofstream out(s.args[0]);
    out << PrefsStore::Dump().dump(2) << "\n";
    // A file that could not be opened leaves the stream in a failed state, so this one test covers
    // opening as well as writing.
    if (!out) fail(s, "could not write " + s.args[0]);
    return true;
  }
  if (c == "log") {
    Log::Info("script: " + s.rest);
    return true;
  }
  if (c == "crash") {
    // Gone at once, as when the phone kills the game: nothing is closed or saved on the way.
    Log::Info("script: crashing here");
#ifdef _WIN32
    std::_Exit(137);
#else
    std::raise(SIGKILL);
#endif
    return false;
  }
  if (c == "quit") {
    // Skips the remaining steps; setting finished_ makes later calls of beforeFrame return at
    // once.
    next_ = steps_.size();
    finished_ = true;
    return false;
  }
  // Reached only by a command that has a row in COMMANDS but no branch above.
  fail(s, "unknown command");
  return false;
}

}  // namespace eng
