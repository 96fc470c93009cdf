// Layout cost of a collection-sized grid in a scroll view: a quiet frame (signatures only), a frame
// after the list grew, and a full rebuild. No drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/ContentSizeFitter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Image.h"
#include "platform/LayoutElement.h"
#include "platform/RectMask2D.h"
#include "platform/ScrollRect.h"
#include "platform/VerticalLayoutGroup.h"

using namespace eng;

namespace {

// Plain pointers into the built scene, kept so that a benchmark can add rows or rebuild the column
// directly; nothing here frees them.
struct Collection {
  GameObject* content = nullptr;
  VerticalLayoutGroup* column = nullptr;
};

// The row asks for a fixed height of 320 with no share of spare space, and with child control off
// the four slots keep their own 230x320 size.
GameObject* addRow(GameObject* content, int index) {
  GameObject* row = GameObject::Create("Row" + std::to_string(index), content);
  auto* e = row->AddComponent<LayoutElement>();
  e->preferredHeight = 320;
  e->flexibleHeight = 0;
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 20;
  h->padding = {20, 20, 0, 0};
  h->childControlWidth = h->childControlHeight = false;
  for (int i = 0; i < 4; ++i) {
    GameObject* slot = GameObject::Create("Slot", row);
    slot->transform().sizeDelta = {230, 320};
    slot->AddComponent<Image>();
  }
  return row;
}

Collection build(int rows) {
  GameObject* view = GameObject::Create("Scroll");
  view->transform().sizeDelta = {1000, 1400};
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  Collection c;
  c.content = GameObject::Create("Content", view);
  Transform& t = c.content->transform();
  // Both anchors lie on the view's top edge and the pivot is at the top centre, so a zero width
  // delta matches the view's width and added height extends downwards.
  t.anchorMin = {0, 1};
  t.anchorMax = {1, 1};
  t.pivot = {0.5f, 1};
  t.sizeDelta = {0, 100};
  c.column = c.content->AddComponent<VerticalLayoutGroup>();
  c.column->spacing = 20;
  c.column->childForceExpandHeight = false;
  // Replaces the starting height of 100 with what the column prefers: 10 rows need 10 * 320 + 9 *
  // 20 = 3380, well over the view's 1400.
  c.content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int r = 0; r < rows; ++r) addRow(c.content, r);
  scroll->content = c.content->ref();
  return c;
}

std::unique_ptr<Engine> engine() {
  // The final 0 keeps a video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.video = false;
  cfg.width = 1080;
  cfg.height = 2400;
  return std::make_unique<Engine>(cfg);
}

void BM_QuietFrame(benchmark::State& state) {
  auto e = engine();
  build(static_cast<int>(state.range(0)));
  // The first layout of the new scene happens here, untimed, so the loop meets only unchanged
  // frames.
  e->Frame(false);
  for (auto _ : state) e->Frame(false);
  state.SetLabel(std::to_string(state.range(0) * 4) + " slots");
}
BENCHMARK(BM_QuietFrame)->Arg(10)->Arg(40);

void BM_FrameAfterARowIsAdded(benchmark::State& state) {
  auto e = engine();
  Collection c = build(static_cast<int>(state.range(0)));
  e->Frame(false);
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // The counter only gives each new row a fresh name; the list itself does not keep growing.
    GameObject* row = addRow(c.content, n++);
    state.ResumeTiming();
    e->Frame(false);
    state.PauseTiming();
    GameObject::DestroyImmediate(row);
    // Lays out the shortened list off the clock, so the next timed frame again pays for exactly
    // one added row.
    e->Frame(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameAfterARowIsAdded)->Arg(10)->Arg(40);

void BM_ForceRebuild(benchmark::State& state) {
  auto e = engine();
  Collection c = build(static_cast<int>(state.range(0)));
  e->Frame(false);
  // Calls the column directly, so the rest of a frame's work stays out of the figure.
  for (auto _ : state) c.column->ForceRebuild();
}
BENCHMARK(BM_ForceRebuild)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
