// Simulated matches pass over the frames in which nothing is due; the matches they play, and the
// clock they play them on, are the ones played frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "match/MatchRecorder.h"
#include "match/MatchSimulator.h"
#include "platform/AdService.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Plays the same simulated matches twice under options that differ in one switch and demands equal
// outcomes. Each run resets the global state, seeds the generator, plays with a record file open
// and gathers the result, the record text, the number of skipped frames and a text dump of the
// cards into one value. Two such values are then compared, the first being the reference. The dump
// walks the live scene, so it has to be taken while that run's engine still exists.
struct Played {
  MatchSimulator::Result result;
  std::string record;
  int64_t framesSkipped = 0;
  std::string cardsAtTheEnd;  // every card of the last match's scene, part by part
};

// A card object as the player would see it and the rules read it.
void describeCardObject(const GameObject* o, std::ostringstream& out, int depth) {
  // Writes one line for the object, one for each component a space further in, then recurses into
  // the children in order. Two dumps are therefore equal only if hierarchy, component order and
  // all printed values agree.
  const Transform& t = o->transform();
  out << std::string(depth, ' ') << o->name << (o->activeSelf() ? "" : " (off)") << " at " << t.anchoredPosition.x
      << "," << t.anchoredPosition.y << " size " << t.sizeDelta.x << "," << t.sizeDelta.y << " scale "
      << t.localScale.x << "," << t.localScale.y << " turn " << t.localEulerAngles.z << "\n";
  for (const auto& c : o->components()) {
    out << std::string(depth + 1, ' ') << c->typeName() << (c->enabled() ? "" : " (off)");
    // The casts are separate tests, not alternatives: a component that matches several of these
    // types adds a part to its line for each.
    if (auto* g = dynamic_cast<const Graphic*>(c.get()))
      out << " colour " << g->color.r << "," << g->color.g << "," << g->color.b << "," << g->color.a;
    if (auto* i = dynamic_cast<const Image*>(c.get())) out << " sprite " << (i->sprite ? i->sprite->name() : "-");
    if (auto* x = dynamic_cast<const Text*>(c.get())) out << " text \"" << x->text << "\" outline " << x->outlineWidth;
    if (auto* card = dynamic_cast<const Card*>(c.get())) {
      out << " " << card->id << " owner " << static_cast<int>(card->owner) << " hp " << card->hp << " taken "
          << card->damageTaken << " damages";
      for (int d : card->damages) out << " " << d;
    }
    out << "\n";
  }
  for (int i = 0; i < o->childCount(); ++i) describeCardObject(o->child(i), out, depth + 1);
}

std::string describeCards(GameObject* root) {
  std::ostringstream out;
  // Six significant digits: 1234.567 and 1234.568 both print as 1234.57, so smaller differences do
  // not show in the dump.
  out.precision(6);
  for (Card* card : root->GetComponentsInChildren<Card>(true)) describeCardObject(card->gameObject(), out, 0);
  return out.str();
}

// Matches from a fresh save (on one arena, when given).
Played play(const MatchSimulator::Options& options, const fs::path& record, int arena = -1) {
  test::resetGlobalState();
  auto engine = test::headlessEngine();
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  // Written after the reset and before the run, so the fresh save already holds the arena when the
  // first match loads. A negative arena leaves the key alone.
  if (arena >= 0) PrefsStore::SetInt("mapSelected", arena);
  // Both runs of a pair start the generator from the same seed; otherwise their matches would
  // differ whatever the switch does.
  Random::InitState(options.seed);
  // A file left by an earlier run of the test must not be taken for this run's record.
  fs::remove(record);
  EXPECT_TRUE(MatchRecorder::Open(record.string(), options.seed));
  Played p;
  p.result = MatchSimulator::Run(*engine, options);
  // The file is read back below, so the recorder has to be done with it first.
  MatchRecorder::Close();
  p.framesSkipped = engine->framesSkipped();
  // The cards belong to the engine's scene, and the engine goes away when this function returns.
  p.cardsAtTheEnd = describeCards(engine->sceneRoot());
  std::ifstream in(record);
  p.record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return p;
}

// Three matches with seed 3 and no arena set; skipIdleFrames is the only thing that can differ
// between two calls.
Played play(bool skipIdleFrames, const fs::path& record) {
  MatchSimulator::Options options;
  options.matches = 3;
  options.seed = 3;
  options.skipIdleFrames = skipIdleFrames;
  return play(options, record);
}

// `a` is the reference and `b` the run under test: errors and timeouts must be zero in `b`, the
// other values must match those of `a`.
void expectSameMatches(const Played& a, const Played& b) {
  EXPECT_EQ(b.result.matches, a.result.matches);
  EXPECT_EQ(b.result.errors, 0);
  EXPECT_EQ(b.result.timeouts, 0);
  EXPECT_EQ(b.result.playerWins, a.result.playerWins);
  EXPECT_EQ(b.result.enemyWins, a.result.enemyWins);
  EXPECT_EQ(b.result.avgPlacements, a.result.avgPlacements);
  EXPECT_DOUBLE_EQ(b.result.simulatedSeconds, a.result.simulatedSeconds) << "the clock reached the same times";
  // Compared inside EXPECT_TRUE, so a failure prints the message and not both whole record files.
  EXPECT_TRUE(b.record == a.record) << "every placement, turn and settlement alike";
  EXPECT_EQ(b.cardsAtTheEnd, a.cardsAtTheEnd) << "the last match's cards, part by part";
}

TEST(MatchSimulator, PassingOverIdleFramesPlaysTheSameMatchesOnTheSameClock) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "simulate-idle-frames";
  fs::create_directories(dir);
  Played everyFrame = play(false, dir / "every-frame.jsonl");
  Played passedOver = play(true, dir / "passed-over.jsonl");

  // These two checks show that the switch took effect; without them the comparison could be
  // between two runs that both played every frame.
  EXPECT_EQ(everyFrame.framesSkipped, 0);
  EXPECT_GT(passedOver.framesSkipped, 0);
  EXPECT_EQ(passedOver.result.matches, 3);
  // More than 30 lines for three matches, so two equal but nearly empty records cannot pass.
  EXPECT_GT(std::count(passedOver.record.begin(), passedOver.record.end(), '\n'), 30);
  expectSameMatches(everyFrame, passedOver);
}

TEST(MatchSimulator, MatchesOnTheLastMatchsCardsAreTheMatchesOnNewCards) {
  // Simulated matches build their cards on the objects of the last match's cards; what they play
  // must not tell the difference, on any board.
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "simulate-card-reuse";
  fs::create_directories(dir);
  const struct {
    uint64_t seed;
    int arena;
  } runs[] = {{1, 0}, {2, 4}, {7, 9}};
  for (const auto& run : runs) {
    SCOPED_TRACE("seed " + std::to_string(run.seed) + ", arena " + std::to_string(run.arena));
    MatchSimulator::Options options;
    options.matches = 4;
    options.seed = run.seed;
    options.reuseCards = false;
    Played fresh = play(options, dir / "new-cards.jsonl", run.arena);
    options.reuseCards = true;
    // The count is read before and after the second run, so cards built again earlier do not add
    // to the difference.
    const long long builtAgainBefore = CardLoader::CardsBuiltAgain();
    Played reused = play(options, dir / "cards-again.jsonl", run.arena);
    // Three matches' worth of both decks, give or take a card still floating its number.
    EXPECT_GT(CardLoader::CardsBuiltAgain() - builtAgainBefore, 3 * 20);
    EXPECT_EQ(fresh.result.matches, 4);
    // The dump must run to more than 740 lines, so the comparison of the cards is not one of two
    // empty texts.
    EXPECT_GT(std::count(fresh.cardsAtTheEnd.begin(), fresh.cardsAtTheEnd.end(), '\n'), 20 * 37);
    // Shows that the arena asked for was really played. A failure prints only the first 300
    // characters of the record.
    EXPECT_NE(fresh.record.find("\"arena\":" + std::to_string(run.arena)), std::string::npos) << fresh.record.substr(0, 300);
    expectSameMatches(fresh, reused);
  }
}

}  // namespace
