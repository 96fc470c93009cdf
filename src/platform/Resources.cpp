// Resource path resolution and text loading; picture and font caches live with the renderer.
#include "platform/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
std::vector<std::string>& roots() {
  static std::vector<std::string> r = [] {
    std::vector<std::string> out;
    std::string all = NINEFOLD_RESOURCE_DIRS;
    std::stringstream ss(all);
    std::string item;
    while (std::getline(ss, item, '|'))
      if (!item.empty()) out.push_back(item);
    return out;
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

void Resources::SetRoots(std::vector<std::string> dirs) { roots() = std::move(dirs); }
const std::vector<std::string>& Resources::Roots() { return roots(); }

std::string Resources::FindFile(const std::string& path, std::initializer_list<const char*> extensions) {
  if (!safeRelative(path)) {
    Log::Warning("resource path refused: " + path);
    return {};
  }
  for (auto& root : roots()) {
    fs::path base = fs::path(root) / path;
    std::error_code ec;
    for (const char* ext : extensions) {
      fs::path candidate = base;
      candidate += ext;
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    if (fs::is_regular_file(base, ec)) return base.string();
  }
  return {};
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
  return {names.begin(), names.end()};
}

}  // namespace eng
