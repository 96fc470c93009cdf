// The layout helpers' arithmetic on screens of other shapes, and what they do in the menu scene.
#include <gtest/gtest.h>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/BackgroundPicker.h"
#include "shell/FontSizeUnifier.h"
#include "shell/ParentFitter.h"
#include "shell/PercentagePadding.h"
#include "shell/PercentageSpacing.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Checks the layout rules against numbers worked out by hand, with 1080 x 2400 as the screen on
// which authored values stay unchanged. Spacing, padding and background choice are static
// functions of the screen's size or shape, so their tests need no engine. ParentFitter and
// FontSizeUnifier act on live objects, so those tests create a headless engine first and call the
// helper directly instead of waiting for a frame.
TEST(PercentageSpacing, TheReferenceScreenKeepsTheAuthoredSpacing) {
  for (bool horizontal : {true, false}) {
    auto r = PercentageSpacing::Compute(24, horizontal, 2, 1080, 2400);
    EXPECT_FLOAT_EQ(r.spacing, 24);
    EXPECT_EQ(r.volume, 2) << "no volume decrease on the reference screen";
  }
}

TEST(PercentageSpacing, ATallerAndWiderScreenSoftensTheGrowthAndSpendsOneVolume) {
  // 1440 x 3200, horizontal, volume 2: spacing 30 x 1440/1080 = 40; factor (2 - 1.333) + (1 - 0).
  auto r = PercentageSpacing::Compute(30, true, 2, 1440, 3200);
  EXPECT_EQ(r.volume, 1);
  // The factor is 0.667 + 1 = 1.667, so the spacing comes to about 66.7 rather than the plainly
  // scaled 40.
  EXPECT_NEAR(r.spacing, 40 * (2 - 1440.0 / 1080 + 1), 1e-3);
  EXPECT_NEAR(r.spacing / 40, 1.667, 1e-3);
  // The vertical case mirrors it: height scales the spacing, a wider screen spends the volume.
  auto v = PercentageSpacing::Compute(30, false, 2, 1440, 3200);
  EXPECT_EQ(v.volume, 1);
  // 3200/2400 equals 1440/1080, both 4/3, so the vertical case arrives at the same 40 and the same
  // 66.7.
  EXPECT_NEAR(v.spacing, 40 * (2 - 3200.0 / 2400 + 1), 1e-3);
}

TEST(PercentagePadding, PaddingFollowsWidthAndHeightTruncated) {
  // The order is left, right, top, bottom, as the expectations below show.
  RectOffset authored{30, 30, 22, 68};
  EXPECT_EQ(PercentagePadding::Scaled(authored, 1080, 2400), authored);
  // Only the width changes: 1350/1080 = 1.25 turns 30 into 37.5, while top and bottom keep a
  // factor of 1.
  RectOffset wide = PercentagePadding::Scaled(authored, 1350, 2400);
  EXPECT_EQ(wide.left, 37);  // 37.5 truncated
  EXPECT_EQ(wide.right, 37);
  EXPECT_EQ(wide.top, 22);
  EXPECT_EQ(wide.bottom, 68);
}

TEST(BackgroundPicker, TheScreenShapePicksThePicture) {
  // 2048/1536 is about 1.333 and still gets picture 0, while 1.35 already gets 1, so that limit
  // lies between them. The next lies between 1.5 and 1.68.
  EXPECT_EQ(BackgroundPicker::PictureFor(2048.0f / 1536), 0);  // a tablet
  EXPECT_EQ(BackgroundPicker::PictureFor(1.35f), 1);
  EXPECT_EQ(BackgroundPicker::PictureFor(1.5f), 1);
  EXPECT_EQ(BackgroundPicker::PictureFor(1.68f), 2);
  EXPECT_EQ(BackgroundPicker::PictureFor(2400.0f / 1080), 2);
}

TEST(ParentFitter, TheContainerSpansItsChildren) {
  auto engine = test::headlessEngine();
  GameObject* box = GameObject::Create("Box");
  // Deliberately far from the result, so the old size cannot pass for a fitted one.
  box->transform().setSize({10, 10});
  // Each pair is a centre and a width: -200 with 100 covers -250 to -150, and 150 with 60 covers
  // 120 to 180.
  for (auto [x, w] : {std::pair{-200.0f, 100.0f}, std::pair{150.0f, 60.0f}}) {
    GameObject* c = GameObject::Create("Child", box);
    c->transform().setSize({w, 80});
    c->transform().setLocalPosition({x, 0, 0});
  }
  auto* fitter = box->AddComponent<ParentFitter>();
  fitter->CheckForChanges();
  // From -250 (the first child's left edge) to 180 (the second's right edge), 80 high.
  EXPECT_FLOAT_EQ(box->transform().size().x, 430);
  EXPECT_FLOAT_EQ(box->transform().size().y, 80);
}

TEST(FontSizeUnifier, TextsTakeTheSmallestSizeAndAnEmptyListDoesNothing) {
  auto engine = test::headlessEngine();
  GameObject* root = GameObject::Create("Row");
  auto* unifier = root->AddComponent<FontSizeUnifier>();
  // With no texts listed yet the result is 0, not a size taken from somewhere else.
  EXPECT_EQ(unifier->Unify(), 0);
  std::vector<Text*> texts;
  for (const char* word : {"Go", "Extraordinarily", "Mid size"}) {
    GameObject* o = GameObject::Create(word, root);
    // All three get the same box and size range and may not wrap, so the length of the word
    // decides how far each shrinks.
    o->transform().setSize({300, 80});
    auto* t = o->AddComponent<Text>();
    t->text = word;
    t->autoSize = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 70;
    t->wrap = false;
    texts.push_back(t);
    unifier->unifiedTexts.push_back(t->ref<Text>());
  }
  // Read before Unify runs, since afterwards the texts share one size and the natural one is gone.
  const float smallest = texts[1]->fontSizeUsed();
  ASSERT_LT(smallest, texts[0]->fontSizeUsed()) << "the long word shrinks the most";
  EXPECT_FLOAT_EQ(unifier->Unify(), smallest);
  for (Text* t : texts) EXPECT_FLOAT_EQ(t->fontSizeUsed(), smallest);
  unifier->matchSize = FontSizeUnifier::TargetSize::BIGGEST;
  // Restores the upper limit so that each text can size itself to its own box again before the
  // biggest is picked.
  for (Text* t : texts) t->fontSizeMax = 70;
  EXPECT_FLOAT_EQ(unifier->Unify(), texts[0]->fontSizeUsed());
}

}  // namespace
