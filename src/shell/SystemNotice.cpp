// The failure screen and the save-trouble popup: one panel with a title, a text and a button,
// built from code over a dark backdrop or over the dimmed screen.
#include "shell/SystemNotice.h"

#include <functional>
#include <vector>

#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/NotificationToast.h"
#include "platform/Palette.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"

using namespace eng;

namespace {

// Palette colours, with their values at hand for when the palette file is what cannot be read.
struct Shade {
  const char* name;
  Color fallback;
};
constexpr Shade BACKDROP{"night", Color::rgba8(0x1B, 0x23, 0x40)};
constexpr Shade DIM{"dim", Color::rgba8(0, 0, 0, 178)};
constexpr Shade GOLD{"gold", Color::rgba8(0xF6, 0xC3, 0x43)};
constexpr Shade CREAM{"cream", Color::rgba8(0xFF, 0xF7, 0xE6)};
constexpr Shade INK{"ink", Color::rgba8(0x1A, 0x21, 0x42)};
constexpr Shade WHITE{"white", Color{1, 1, 1, 1}};

Color colour(const Shade& shade) {
  Color c;
  return Palette::Parse(shade.name, c) ? c : shade.fallback;
}
constexpr const char* PANEL = "Graphics/UI/panel";
constexpr const char* BUTTON = "Graphics/UI/button_primary";
constexpr const char* PLAIN_FONT = "Fonts/Roboto";
constexpr Vec2 PANEL_SIZE{920, 1060};
constexpr Vec2 BUTTON_SIZE{480, 150};
constexpr float POP_SECONDS = 0.25f;

// Anchors on the parent's corners with no extra size make the object exactly as large as its
// parent, also when the parent is resized.
GameObject* stretched(const std::string& name, GameObject* parent) {
  GameObject* o = GameObject::Create(name, parent);
  Transform& t = o->transform();
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 1};
  t.sizeDelta = {0, 0};
  return o;
}

GameObject* centred(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().placeCentred(pos, size);
  return o;
}

Image* fill(GameObject* o, const Shade& shade) {
  auto* image = o->AddComponent<Image>();
  image->color = colour(shade);
  image->raycastTarget = true;  // nothing below takes a press
  return image;
}

void sliced(GameObject* o, const char* sprite, float scale) {
  auto* image = o->AddComponent<Image>();
  image->sprite = Sprite::Load(sprite);
  image->type = Image::Type::Sliced;
  image->sliceScale = scale;
  image->raycastTarget = true;
}

Text* words(GameObject* o, const std::string& text, const std::string& font, float size, const Shade& shade) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = size;
  t->color = colour(shade);
  // Angle brackets in an inserted path or scene name stay plain characters.
  t->richText = false;
  t->autoSize = true;
  t->fontSizeMax = size;
  // A long translation may shrink to 55% of the asked size, for example from 46 to 25.3, and the
  // maximum above keeps a short one from growing.
  t->fontSizeMin = size * 0.55f;
  return t;
}

// The language's display face when it has every letter of the text, else the plain one.
std::string displayFont(const std::string& text) {
  const std::string& face = LocalizationManager::CurrentFont();
  return face.empty() ? PLAIN_FONT : NotificationToast::FontFor(text, face, PLAIN_FONT);
}

// The panel under `parent`, popping in.
GameObject* panel(GameObject* parent, const std::string& title, const std::string& body, const std::string& button,
                  std::function<void()> onPress) {
  GameObject* p = centred("Panel", parent, {0, 0}, PANEL_SIZE);
  sliced(p, PANEL, 1.0f);
  // Positions are offsets from the panel's centre. The title spans 335 to 465 in height, the body
  // -270 to 310 and the button -455 to -305, so they stay apart and inside the panel's 530 either
  // way; a change to one has to respect the others.
  Text* head = words(centred("Title", p, {0, 400}, {800, 130}), title, displayFont(title), 72, GOLD);
  head->outlineWidth = 4;
  head->outlineColor = colour(INK);
  head->wrap = false;
  words(centred("Body", p, {0, 20}, {800, 580}), body, PLAIN_FONT, 46, CREAM)->lineSpacing = 1.1f;
  GameObject* b = centred("Button", p, {0, -380}, BUTTON_SIZE);
  sliced(b, BUTTON, 0.7f);
  b->AddComponent<Button>()->onClick.AddListener(std::move(onPress));
  Text* label = words(stretched("Label", b), button, displayFont(button), 60, WHITE);
  label->outlineWidth = 3;
  label->outlineColor = colour(INK);
  label->wrap = false;
  // Starts at 80% so that the tween has something to grow from; OutBack overshoots a little before
  // it settles at full size.
  p->transform().localScale = {0.8f, 0.8f, 1};
  Tweener::Scale(p, Vec3::one(), POP_SECONDS).SetEase(Ease::OutBack);
  return p;
}

// Fills the numbered placeholders of a wording. If the translated text makes Format throw, the
// error is logged under its key and the English template is filled instead. That second call has
// no catch of its own, so the English templates must fit the arguments passed with them.
std::string said(const SystemNotice::Wording& wording, const std::vector<std::string>& args) {
  std::string text = SystemNotice::Say(wording);
  try {
    return LocalizationManager::Format(text, args);
  } catch (const std::exception& e) {
    Log::Error(std::string(wording.key) + ": " + e.what());
    return LocalizationManager::Format(wording.english, args);
  }
}

// A long folder path has no blank to wrap at: it is broken into lines that fit the panel, before a
// '/', '.' or '-', so that the text around it keeps its size.
std::string wrappablePath(const std::string& path) {
  constexpr size_t LINE = 34;
  std::vector<std::string> pieces;
  for (char c : path) {
    // The separator opens the new piece and so ends up at the start of a line: "/data/save.json"
    // becomes "/data", "/save" and ".json".
    if (pieces.empty() || c == '/' || c == '.' || c == '-') pieces.emplace_back();
    pieces.back() += c;
  }
  std::string out;
  size_t line = 0;
  for (const std::string& piece : pieces) {
    // With 30 characters on the line a piece of 4 still fits, while one of 5 moves to the next. A
    // piece longer than the limit is not cut but gets a line to itself; the first test keeps a
    // break from coming before the very first piece.
    if (line > 0 && line + piece.size() > LINE) {
      out += '\n';
      line = 0;
    }
    out += piece;
    line += piece.size();
  }
  return out;
}

}  // namespace

// An exception from Localize is what selects the English text, so callers get something to show
// even when the lookup fails.
std::string SystemNotice::Say(const Wording& wording) {
  try {
    return LocalizationManager::Localize(wording.key);
  } catch (const std::exception& e) {
    Log::Warning(std::string(e.what()) + "; the English text is shown");
    return wording.english;
  }
}

void SystemNotice::Install() {
  // Set before the engine check, so the failure screen is registered even when there is no engine
  // to hold the popup.
  SceneManager::SetFailureScreen(&SystemNotice::FailureScreen);
  Engine* engine = Engine::Instance();
  if (!engine) return;
  GameObject* holder = stretched(OBJECT_NAME, engine->persistentRoot());
  // The component sits under the persistent root, so its count of told troubles carries over from
  // scene to scene. A second Install would add another holder with a count of its own, so call it
  // once.
  holder->AddComponent<SystemNotice>();
}

std::shared_ptr<GameObject> SystemNotice::FailureScreen(const std::string& scene) {
  Engine* engine = Engine::Instance();
  if (!engine) return nullptr;
  auto root = engine->makeRoot("Canvas");
  GameObject* screen = stretched("LoadFailure", root.get());
  fill(stretched("Backdrop", screen), BACKDROP);
  // The scene name is captured by value because the button is pressed long after this call and its
  // reference parameter are gone.
  panel(screen, Say(LOAD_FAILED_TITLE), said(LOAD_FAILED, {scene}), Say(TRY_AGAIN), [scene] {
    Log::Info("trying scene " + scene + " again");
    SceneManager::LoadScene(scene);
  });
  return root;
}

// Idle means Update has nothing to do: a popup is open or every trouble has been told. A count
// above the number of troubles is not idle, since Update still has to reset it; 2 told with 1 in
// the store is such a case.
bool SystemNotice::IsIdle() {
  size_t troubles = PrefsStore::Troubles().size();
  return told_ <= troubles && (popup_.alive() || told_ >= troubles);
}

void SystemNotice::Update() {
  const auto& troubles = PrefsStore::Troubles();
  if (told_ > troubles.size()) told_ = 0;  // the store was opened again
  if (popup_.alive() || told_ >= troubles.size()) return;
  // The count moves on before the popup is built, so an entry is taken once and in the store's
  // order. Further entries wait until the open popup is closed.
  PrefsStore::Trouble trouble = troubles[told_++];
  std::string title, body;
  switch (trouble) {
    case PrefsStore::Trouble::SET_ASIDE:
      title = Say(DAMAGED_TITLE);
      // Only this body carries a path, which is broken into lines before it goes into the
      // placeholder.
      body = said(DAMAGED, {wrappablePath(PrefsStore::SetAsidePath())});
      break;
    case PrefsStore::Trouble::NEWER_VERSION:
      title = Say(NEWER_TITLE);
      body = Say(NEWER);
      break;
    case PrefsStore::Trouble::CANNOT_SAVE:
      title = Say(NOT_SAVED_TITLE);
      body = Say(CANNOT_SAVE);
      break;
    case PrefsStore::Trouble::WRITE_FAILED:
      title = Say(NOT_SAVED_TITLE);
      body = Say(WRITE_FAILED);
      break;
  }
  GameObject* p = stretched("Popup", gameObject());
  fill(stretched("Dim", p), DIM);
  // The listener holds a Ref and not a bare pointer, so a press after the component is gone finds
  // null and does nothing.
  panel(p, title, body, Say(OK), [self = ref<SystemNotice>()] {
    if (SystemNotice* notice = self.get()) notice->Close();
  });
  // This reference is what stops the next Update from opening a second popup over the first.
  popup_ = p->ref();
  Log::Info("save notice shown: " + title);
}

void SystemNotice::Close() {
  if (GameObject* p = popup_.get()) GameObject::Destroy(p);
  // Emptied here at once, whenever the destruction itself takes effect, so the next Update can go
  // on to a waiting trouble.
  popup_.reset();
}

namespace {
const bool registered = [] {
  ComponentType<SystemNotice>("SystemNotice").method("Close", &SystemNotice::Close);
  return true;
}();
}  // namespace
