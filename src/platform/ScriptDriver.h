// Drives the game as a player would, one step a line, through the same pointer events real
// presses and drags make. Commands are listed in docs/script-driver.md.
#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace eng {

class Engine;
class GameObject;

class ScriptDriver {
 public:
  // Frames a drag takes from press to release, and frames between press and release of a click.
  static constexpr int DRAG_FRAMES = 12;
  static constexpr int CLICK_HOLD_FRAMES = 2;
  static constexpr double DEFAULT_WAIT_FOR_SECONDS = 30;

  // Every line is checked here: an unknown command, a missing argument or a bad number fails the
  // load with the line's number, before anything has run.
  bool load(const std::string& file);
  bool loadText(const std::string& text, const std::string& name = "script");
  // Runs the steps that are due before the next frame; call once before every frame.
  void beforeFrame(Engine& engine);
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }

  // Where a click on the object lands: the centre of its rectangle on screen.
  static Vec2 centreOf(GameObject* object);
  // The object at a path, or null.
  static GameObject* find(const std::string& path);

 private:
  struct Step {
    int line;
    std::string command;
    std::vector<std::string> args;
    std::string rest;  // everything after the command (texts with blanks)
    double seconds = 0;  // wait: how long; wait-for: the limit
  };
  bool runStep(Engine& engine, const Step& step);
  void fail(const Step& step, const std::string& why);

  std::string name_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool finished_ = false;
  bool failed_ = false;
  std::string failure_;
  // Waiting state.
  double waitUntil_ = -1;
  int holdFrames_ = 0;
  // A gesture in progress: pointer positions still to send, one per frame.
  std::vector<Vec2> moves_;
  bool releaseAfterMoves_ = false;
  Vec2 releaseAt_;
  // wait-for: the path and the time limit.
  std::string waitForPath_;
  double waitForLimit_ = -1;
  int waitForLine_ = 0;
};

}  // namespace eng
