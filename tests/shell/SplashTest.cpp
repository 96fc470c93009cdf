// The splash scene: the spinning clock, the loading text and the switch to the menu.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/SplashConnector.h"
#include "support/HeadlessEngine.h"

using namespace eng;

TEST(Splash, ProgressIsShownAsATruncatedPercentage) {
  EXPECT_EQ(SplashConnector::ProgressText(0.0f), "Loading 0%");
  EXPECT_EQ(SplashConnector::ProgressText(0.899f), "Loading 89%");
  EXPECT_EQ(SplashConnector::ProgressText(1.0f), "Loading 100%");
}

TEST(Splash, SpinsTheClockShowsProgressAndLoadsTheMenu) {
  auto engine = test::headlessEngine();
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash"));
  Text* text = SceneManager::Find("LoadingText")->GetComponent<Text>();
  GameObject* clock = SceneManager::Find("Clock");
  std::vector<std::string> shown;
  float maxAngle = 0;
  for (int i = 0; i < 600 && SceneManager::activeSceneName() != "Menu"; ++i) {
    engine->Frame(false);
    if (SceneManager::activeSceneName() == "Splash") {
      if (shown.empty() || shown.back() != text->getText()) shown.push_back(text->getText());
      maxAngle = std::max(maxAngle, clock->transform().localEulerAngles.z);
    }
  }
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_TRUE(log.contains("splash loaded"));
  EXPECT_TRUE(log.contains("not formated localized loading"));
  EXPECT_TRUE(log.contains("level loaded"));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().rfind("Loading ", 0), 0u);
  EXPECT_GT(maxAngle, 0);
}
