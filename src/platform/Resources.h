// Resources by path: "Graphics/ui/clock", "Prefabs/Card", "Localization" ... resolved against the
// resource folders (the shipped resources and the build's generated ones), with caches for the
// loaded pictures, fonts and texts.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Resources {
 public:
  // Folders searched in order; by default share/ninefold/resources beside the program (then the
  // build's generated folder, in a build tree).
  // Lookups are remembered for the run: SetRoots, ClearCaches and ForgetLookups start afresh (after
  // files were added to a folder while the game runs, as tests do).
  static void SetRoots(std::vector<std::string> dirs);
  static void ForgetLookups();
  static const std::vector<std::string>& Roots();

  // The file serving a resource path: the path itself if it names a file, else the path with each
  // extension in turn (".json", ".png", ...), in every root. Empty when nothing matches.
  // Paths that leave the resource folders ("..", absolute paths) are refused.
  static std::string FindFile(const std::string& path, std::initializer_list<const char*> extensions);

  // The text of a text resource (".json", ".txt", ".csv" or an exact file name).
  static std::optional<std::string> LoadText(const std::string& path);

  // Resource paths (without extension) of the files directly inside a folder, sorted by name,
  // over all roots; with a non-empty extension list only files ending in one of them.
  static std::vector<std::string> ListFolder(const std::string& folder,
                                             std::initializer_list<const char*> extensions = {});

  // Drops cached pictures, text runs and fonts (after a renderer change, or in tests).
  static void ClearCaches();
};

}  // namespace eng
