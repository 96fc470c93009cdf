// A sound loaded by resource path ("Sounds/Effects/COIN"): its name and length, and the decoded
// samples (for effects) or the stream (for music), each made on first use while a device is open.
#pragma once
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class AudioClip {
 public:
  // Shared by path; a path is loaded again once nothing holds its clip. Null (with an error logged)
  // when no ".ogg" or ".wav" file serves the path.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Forgets the clips known by path (after the resource folders change); held clips stay valid.
  static void ClearCache();
  // Frees the decoded data of every clip; the audio device calls it before it closes.
  static void ReleaseAll();

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }  // the last part of the path: "COIN"
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  // Seconds, read from the file itself (with or without a device); 0 when it cannot be read.
  double length() const { return length_; }

  // Null without a device or when the file does not decode (logged once).
  Mix_Chunk* chunk();
  Mix_Music* music();

 private:
  AudioClip(std::string path, std::string file);
  void release();

  std::string path_;
  std::string file_;
  std::string name_;
  double length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  bool chunkFailed_ = false;
  bool musicFailed_ = false;
};

}  // namespace eng
