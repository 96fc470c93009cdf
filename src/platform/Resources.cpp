// Resource path resolution and text loading; picture and font caches live with the renderer.
#include "platform/Resources.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
// The game's resources sit beside the program as an installed package lays them out:
// share/ninefold/resources (and, in a build tree, share/ninefold/generated for what the build
// makes), found in the program's folder or one or two folders up (bin/, a build's tests/ or bench/).
std::vector<std::string> besideTheProgram() {
  std::vector<std::string> out;
  char* base = SDL_GetBasePath();
  fs::path dir = base ? fs::path(base) : fs::current_path();
  SDL_free(base);
  for (int up = 0; up < 3 && out.empty(); ++up, dir = dir.parent_path()) {
    fs::path share = dir / "share" / "ninefold";
    std::error_code ec;
    for (const char* part : {"resources", "generated"})
      if (fs::is_directory(share / part, ec)) out.push_back((share / part).lexically_normal().string());
    if (dir == dir.parent_path()) break;
  }
  return out;
}

std::vector<std::string>& roots() {
  static std::vector<std::string> r = [] {
    std::vector<std::string> found = besideTheProgram();
    if (found.empty()) Log::Error("the game's resources were not found beside the program (share/ninefold/resources)");
    return found;
  }();
  return r;
}

bool safeRelative(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  for (auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

namespace {
// What the folders were found to hold: looked up once per run (a scene build asks for the same
// pictures and folders over and over), forgotten when the folders change.
struct Lookups {
  std::unordered_map<std::string, std::string> files;
  std::unordered_map<std::string, std::vector<std::string>> folders;
};
Lookups& lookups() {
  static Lookups l;
  return l;
}
std::string lookupKey(const std::string& path, std::initializer_list<const char*> extensions) {
  std::string key = path;
  for (const char* e : extensions) (key += '|') += e;
  return key;
}
}  // namespace

void Resources::SetRoots(std::vector<std::string> dirs) {
  roots() = std::move(dirs);
  ForgetLookups();
}

void Resources::ForgetLookups() {
  lookups().files.clear();
  lookups().folders.clear();
}
const std::vector<std::string>& Resources::Roots() { return roots(); }

std::string Resources::FindFile(const std::string& path, std::initializer_list<const char*> extensions) {
  if (!safeRelative(path)) {
    Log::Warning("resource path refused: " + path);
    return {};
  }
  std::string key = lookupKey(path, extensions);
  if (auto it = lookups().files.find(key); it != lookups().files.end()) return it->second;
  std::string found;
  for (auto& root : roots()) {
    fs::path base = fs::path(root) / path;
    std::error_code ec;
    for (const char* ext : extensions) {
      fs::path candidate = base;
      candidate += ext;
      if (fs::is_regular_file(candidate, ec)) {
        found = candidate.string();
        break;
      }
    }
    if (found.empty() && fs::is_regular_file(base, ec)) found = base.string();
    if (!found.empty()) break;
  }
  lookups().files[key] = found;
  return found;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::string file = FindFile(path, {".json", ".txt", ".csv"});
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Resources::ListFolder(const std::string& folder,
                                               std::initializer_list<const char*> extensions) {
  std::set<std::string> names;
  if (!safeRelative(folder)) return {};
  std::string key = lookupKey(folder, extensions);
  if (auto it = lookups().folders.find(key); it != lookups().folders.end()) return it->second;
  for (auto& root : roots()) {
    std::error_code ec;
    fs::path dir = fs::path(root) / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string name = entry.path().filename().string();
      std::string ext = entry.path().extension().string();
      bool ok = extensions.size() == 0;
      for (const char* e : extensions) ok = ok || ext == e;
      if (!ok || name.empty() || name[0] == '.') continue;
      names.insert(folder + "/" + entry.path().stem().string());
    }
  }
  std::vector<std::string> list(names.begin(), names.end());
  lookups().folders[key] = list;
  return list;
}

}  // namespace eng
