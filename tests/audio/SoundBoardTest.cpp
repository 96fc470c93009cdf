// The sound board: one instance for the run, its tables from the prefab, the effect switch, the
// music player's tracks and the saved switches, and what happens without players.
#include <gtest/gtest.h>

#include "audio/SoundBoard.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace {

// Runs the sound board against fixture resources in a headless engine and checks its static
// tables, players, switches and saved keys. SetUp makes the engine but no board: a test calls
// makeBoard or loads a scene, and one test leaves the board out on purpose. The players are
// reached through SoundBoard's static references, so music() and effects() may be used only once a
// board has set them. LogCapture objects are created at the point from which a test wants to count
// or search messages.
class SoundBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture resources are chosen before the engine is created, so it never runs on others.
    test::useFixtureResources();
    engine_ = test::headlessEngine();
  }
  // A board from the prefab, started.
  SoundBoard* makeBoard() {
    GameObject* o = SceneLoader::InstantiatePrefab("Prefabs/SoundBoard");
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing prefab is
    // reported here and returned as null for the caller to check.
    EXPECT_NE(o, nullptr);
    engine_->Frame(false);
    return o ? o->GetComponent<SoundBoard>() : nullptr;
  }
  AudioPlayer& music() { return SoundBoard::musicAudioSource->player(); }
  AudioPlayer& effects() { return SoundBoard::effectsAudioSource->player(); }

  std::unique_ptr<Engine> engine_;
};

TEST_F(SoundBoardTest, PrefabFillsBothTablesInEnumOrderAndStartsSilent) {
  LogCapture log;
  SoundBoard* board = makeBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(SoundBoard::instance.get(), board);
  EXPECT_EQ(board->gameObject()->root(), engine_->persistentRoot()) << "the board must survive scene changes";
  EXPECT_EQ(log.count(LogLevel::Error), 0) << "every clip of the prefab exists";

  // Fatal, because the loop below indexes the table up to the enum's count and would run past a
  // shorter one.
  ASSERT_EQ(SoundBoard::staticEffects.size(), static_cast<size_t>(SOUND_EFFECT_COUNT));
  for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) {
    ASSERT_TRUE(SoundBoard::staticEffects[i]) << i;
    EXPECT_EQ(SoundBoard::staticEffects[i]->name(), SoundEffectName(static_cast<SoundEffect>(i)));
  }
  ASSERT_EQ(SoundBoard::staticMusic.size(), static_cast<size_t>(BACKROUND_MUSIC_COUNT));
  for (int i = 0; i < BACKROUND_MUSIC_COUNT; ++i) {
    ASSERT_TRUE(SoundBoard::staticMusic[i]) << i;
    EXPECT_EQ(SoundBoard::staticMusic[i]->name(), BackroundMusicName(static_cast<BackroundMusic>(i)));
  }
  // The loop takes its expected names from SoundEffectName; this line compares with literal text,
  // so it also notices when clip and enum name change together.
  EXPECT_EQ(SoundBoard::staticEffects[static_cast<int>(SoundEffect::ATTACK_KINGHT)]->name(), "ATTACK_KINGHT");

  ASSERT_TRUE(SoundBoard::musicAudioSource && SoundBoard::effectsAudioSource);
  // The child order in the prefab matters: music is the first child, effects the second.
  EXPECT_EQ(SoundBoard::musicAudioSource->gameObject(), board->gameObject()->child(0));
  EXPECT_EQ(SoundBoard::effectsAudioSource->gameObject(), board->gameObject()->child(1));
  EXPECT_EQ(music().mode(), AudioPlayer::Mode::Music);
  EXPECT_TRUE(music().loop());
  EXPECT_EQ(effects().mode(), AudioPlayer::Mode::Effects);
  EXPECT_TRUE(effects().mute()) << "no effect may sound before the menu applies the saved choice";
  EXPECT_FALSE(SoundBoard::musicEnabled);
  EXPECT_FALSE(music().isPlaying());
}

TEST_F(SoundBoardTest, EffectsPlayOnlyWhileSwitchedOn) {
  makeBoard();
  LogCapture log;
  // Before the menu has read the saved choice: muted player, switch still off.
  SoundBoard::PlaySoundEffect(SoundEffect::COIN);
  EXPECT_EQ(effects().oneShotCount(), 0);

  // Switched off with a full table: still nothing.
  SoundBoard::ToggleEffects(false);
  // The flag and the player's mute are set separately here, and both must allow sound before an
  // effect is expected to play.
  SoundBoard::soundEnabled = false;
  SoundBoard::PlaySoundEffect(SoundEffect::BATTLE_WIN);
  EXPECT_EQ(effects().oneShotCount(), 0);

  SoundBoard::ToggleEffects(true);
  SoundBoard::soundEnabled = true;
  SoundBoard::PlaySoundEffect(SoundEffect::COIN);
  SoundBoard::PlaySoundEffect(SoundEffect::ATTACK_KINGHT);
  // No frame runs between the two calls, so a count of 2 means the second did not replace the
  // first.
  EXPECT_EQ(effects().oneShotCount(), 2) << "effects overlap instead of cutting each other off";
  EXPECT_TRUE(log.contains("COIN played. Its clip has name: COIN<true"));
  EXPECT_TRUE(log.contains("ATTACK_KINGHT played. Its clip has name: ATTACK_KINGHT<true"));

  // The first two requests were made while sound was off. They are still recorded as requested, in
  // order, but only the last two count as played.
  const std::vector<SoundEffect> requested = {SoundEffect::COIN, SoundEffect::BATTLE_WIN, SoundEffect::COIN,
                                              SoundEffect::ATTACK_KINGHT};
  EXPECT_EQ(SoundBoard::requestedEffects(), requested);
  EXPECT_EQ(SoundBoard::playedEffects(), (std::vector<SoundEffect>{SoundEffect::COIN, SoundEffect::ATTACK_KINGHT}));
}

TEST_F(SoundBoardTest, SwitchesDriveThePlayersAndSaveTheirKeys) {
  makeBoard();
  LogCapture log;
  SoundBoard::SetMenuMusic();
  EXPECT_EQ(music().clip()->name(), "MENU");
  EXPECT_FALSE(music().isPlaying()) << "setting a track does not start it";

  SoundBoard::ToggleMusic(true);
  EXPECT_TRUE(music().isPlaying());
  // The default of -1 tells a key that was never written from a saved 0.
  EXPECT_EQ(PrefsStore::GetInt("musicEnabled", -1), 1);
  EXPECT_TRUE(log.contains("ToggleMusic() MENU true"));

  // Lets the track move away from its beginning, so that resuming can be told from starting over.
  engine_->RunSeconds(2);
  const double position = music().time();
  SoundBoard::ToggleMusic(false);
  EXPECT_TRUE(music().isPaused());
  EXPECT_EQ(PrefsStore::GetInt("musicEnabled", -1), 0);
  // Time passes while paused; a track that ran on unheard would be found at a later position than
  // the one noted.
  engine_->RunSeconds(1);
  SoundBoard::ToggleMusic(true);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_NEAR(music().time(), position, 0.05) << "the track resumes where it was paused";

  SoundBoard::ToggleEffects(true);
  EXPECT_FALSE(effects().mute());
  EXPECT_EQ(PrefsStore::GetInt("soundEnabled", -1), 1);
  SoundBoard::ToggleEffects(false);
  EXPECT_TRUE(effects().mute());
  EXPECT_EQ(PrefsStore::GetInt("soundEnabled", -1), 0);
}

TEST_F(SoundBoardTest, MatchMusicFollowsTheDeckBonus) {
  makeBoard();
  struct Case {
    int bonus;
    const char* track;
  };
  // Neighbouring cases expect different tracks, so a call that changed nothing would fail on the
  // name left by the one before.
  for (const Case& c : {Case{4, "WIZARD"}, Case{0, "DEFAULT"}, Case{6, "KNIGHT"}, Case{1, "FOLK"}}) {
    SoundBoard::SetIngameMusic(c.bonus);
    ASSERT_TRUE(music().clip()) << c.bonus;
    EXPECT_EQ(music().clip()->name(), c.track);
    EXPECT_FALSE(music().isPlaying());
  }
  // This overload names the track directly instead of deriving it from a bonus.
  SoundBoard::SetIngameMusic(BackroundMusic::UNDEAD);
  EXPECT_EQ(music().clip()->name(), "UNDEAD");

  LogCapture log;
  // UNDEAD is still set at this point, so the empty clip shows that an unknown bonus clears the
  // old track. The capture starts just before, so the single warning belongs to this call.
  SoundBoard::SetIngameMusic(9);
  EXPECT_FALSE(music().clip()) << "a bonus without a track leaves the player silent";
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

// No board is made, so the static player references stay empty. The test relies on the global
// state being reset around each test; players left by an earlier one would defeat it.
TEST_F(SoundBoardTest, WithoutPlayersNothingSoundsAndNothingIsSaved) {
  LogCapture log;
  SoundBoard::soundEnabled = true;
  SoundBoard::PlaySoundEffect(SoundEffect::COIN);
  SoundBoard::SetIngameMusic(2);
  // Checked before the next three calls, so the warnings counted further down can come only from
  // them.
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "the match music is set silently";
  SoundBoard::SetMenuMusic();
  SoundBoard::ToggleMusic(true);
  SoundBoard::ToggleEffects(true);
  int warnings = 0;
  // The comparison adds 1 for each matching line and 0 for the rest.
  for (const auto& line : log.lines()) warnings += line.level == LogLevel::Warning && line.text == "musicAudioSource null";
  EXPECT_EQ(warnings, 3);
  // Switching without a player must not write the key, or a choice that never took effect would be
  // saved.
  EXPECT_FALSE(PrefsStore::HasKey("musicEnabled"));
  EXPECT_FALSE(PrefsStore::HasKey("soundEnabled"));
  // The request is recorded even though there was nothing to play it on.
  EXPECT_EQ(SoundBoard::playedEffects(), std::vector<SoundEffect>{});
  EXPECT_EQ(SoundBoard::requestedEffects(), std::vector<SoundEffect>{SoundEffect::COIN});
}

TEST_F(SoundBoardTest, ShortEffectTableSkipsTheMissingPlaceWithAWarning) {
  makeBoard();
  SoundBoard::soundEnabled = true;
  SoundBoard::ToggleEffects(true);
  // Leaves indexes 0 to 4. GAME_START lies beyond them and ATTACK_FOLK within, so one table covers
  // both the skipped and the played case.
  SoundBoard::staticEffects.resize(5);  // a scene that lists only the attack sounds
  LogCapture log;
  SoundBoard::PlaySoundEffect(SoundEffect::GAME_START);
  EXPECT_EQ(effects().oneShotCount(), 0);
  EXPECT_TRUE(log.containsSubstring("GAME_START"));
  // Played after the skipped effect, to show that a missing place does not stop later ones.
  SoundBoard::PlaySoundEffect(SoundEffect::ATTACK_FOLK);
  EXPECT_EQ(effects().oneShotCount(), 1);
}

TEST_F(SoundBoardTest, ALaterSceneBoardLeavesTheFirstInCharge) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("SoundBoardScene"));
  engine_->Frame(false);
  SoundBoard* first = SoundBoard::instance.get();
  ASSERT_NE(first, nullptr);
  // Kept for comparison after the second load, where a newcomer taking over would change the
  // static reference.
  AudioSource* firstMusic = SoundBoard::musicAudioSource.get();
  SoundBoard::SetMenuMusic();
  SoundBoard::ToggleMusic(true);

  // The same scene again brings a second board with players of its own.
  ASSERT_TRUE(SceneManager::LoadSceneNow("SoundBoardScene"));
  engine_->RunFrames(3);
  // Makes sure a board is found after the reload; otherwise the identity checks below would prove
  // little.
  ASSERT_NE(SceneManager::Find("SoundBoard"), nullptr);
  EXPECT_EQ(SoundBoard::instance.get(), first);
  EXPECT_EQ(SoundBoard::musicAudioSource.get(), firstMusic);
  EXPECT_TRUE(music().isPlaying()) << "the music plays on through the scene change";
  // Boards are counted under both roots, because the first lives under the persistent one and the
  // newcomer stays in the scene. A total of 2 shows that the second board really exists beside the
  // first.
  int boards = 0;
  for (auto& child : engine_->sceneRoot()->children()) boards += child->GetComponent<SoundBoard>() != nullptr;
  for (auto& child : engine_->persistentRoot()->children()) boards += child->GetComponent<SoundBoard>() != nullptr;
  EXPECT_EQ(boards, 2);
  // The scene's own music player must stay silent, or two tracks would sound at once.
  EXPECT_EQ(engine_->sceneRoot()->Find("SoundBoard/Music")->GetComponent<AudioSource>()->player().isPlaying(), false);
}

}  // namespace
