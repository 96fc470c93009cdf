// Pictures of the store's moments at two phone sizes: the pack opening popup mid-deal and with all
// cards out. Each picture is also checked: the dealt cards stay inside the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "cards/Card.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/StoreTestSupport.h"
#include "platform/Random.h"

using namespace eng;
using namespace storetest;
namespace fs = std::filesystem;

namespace {

struct Size {
  int w, h;
};

std::string sizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class StoreShots : public StoreFixture, public testing::WithParamInterface<Size> {
 protected:
  StoreShots() {
    drawFrames = true;
    width = GetParam().w;
    height = GetParam().h;
  }
  void shoot(const std::string& name) {
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    fs::path file = dir / (name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
  }
  void expectInsideWindow(GameObject* o) {
    Rect r = o->transform().worldRect();
    EXPECT_GE(r.x, -1) << o->name;
    EXPECT_GE(r.y, -1) << o->name;
    EXPECT_LE(r.x + r.w, width + 1) << o->name;
    EXPECT_LE(r.y + r.h, height + 1) << o->name;
  }
};

TEST_P(StoreShots, pack_opening_mid_deal_and_all_dealt) {
  ASSERT_TRUE(load("PackScene"));
  auto* animator = component<PackAnimator>("PackOpening");
  auto* pack = component<Pack>("Diamond");
  pack->Init(PackQuality::DIAMOND);
  Random::InitState(5);
  pack->OpenPack(std::nullopt);
  animator->Init(pack);
  run(1.2);
  shoot("pack_opening_waiting");
  tap(animator->packImage->gameObject());
  run(PackAnimator::SHAKE_DURATION + 4 * PackAnimator::DEAL_INTERVAL + 0.1);
  shoot("pack_opening_mid_deal");
  run(2.5);
  shoot("pack_opening_all_dealt");
  for (auto& c : animator->cards) expectInsideWindow(c->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreShots, testing::Values(Size{1080, 2400}, Size{720, 1280}), sizeName);

}  // namespace
