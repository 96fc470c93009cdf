// Clip loading: lengths come from the file headers, so that a silent run times sounds exactly as
// a run with a device does; decoding waits until a player needs the sound.
#include "platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace eng {
namespace {

// Never destroyed: clips held by other static objects may outlive any static of this file.
std::map<std::string, std::weak_ptr<AudioClip>>& cache() {
  static auto* c = new std::map<std::string, std::weak_ptr<AudioClip>>;
  return *c;
}
std::set<AudioClip*>& liveClips() {
  static auto* s = new std::set<AudioClip*>;
  return *s;
}

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint64_t le64(const unsigned char* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

bool readAt(std::ifstream& in, std::uintmax_t offset, std::vector<unsigned char>& out) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<std::size_t>(in.gcount()) == out.size();
}

constexpr std::size_t OGG_HEADER = 27;
constexpr std::size_t OGG_MAX_PAGE = OGG_HEADER + 255 + 255 * 255;
constexpr uint32_t OPUS_RATE = 48000;

// The last complete page of `serial` in `tail` (the end of the file): its granule, or none.
bool lastGranule(const std::vector<unsigned char>& tail, uint32_t serial, uint64_t& granule) {
  for (std::size_t i = tail.size() - OGG_HEADER + 1; i-- > 0;) {
    const unsigned char* page = &tail[i];
    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || le32(page + 14) != serial) continue;
    std::size_t segments = page[26];
    if (i + OGG_HEADER + segments > tail.size()) continue;
    std::size_t length = OGG_HEADER + segments;
    for (std::size_t k = 0; k < segments; ++k) length += page[OGG_HEADER + k];
    if (i + length > tail.size()) continue;
    granule = le64(page + 6);
    if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
    return true;
  }
  return false;
}

// A first look at either end of the file: a page is rarely larger; a larger one is read whole.
constexpr std::size_t OGG_FIRST_LOOK = 8192;

// An Ogg stream's length is the sample position (granule) of its last page over the sample rate
// given in the codec's identification header on the first page.
double oggLength(const std::string& file) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in || size < OGG_HEADER) return 0;

  std::vector<unsigned char> head(std::min<std::uintmax_t>(size, OGG_FIRST_LOOK));
  if (!readAt(in, 0, head) || std::memcmp(head.data(), "OggS", 4) != 0) return 0;
  std::size_t body = OGG_HEADER + head[26];
  if (body + 16 > head.size()) {
    head.resize(std::min<std::uintmax_t>(size, OGG_MAX_PAGE));
    if (!readAt(in, 0, head) || body + 16 > head.size()) return 0;
  }
  uint32_t serial = le32(&head[14]);
  const unsigned char* packet = &head[body];
  uint32_t rate = 0;
  uint64_t preSkip = 0;
  if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
    rate = le32(packet + 12);
  } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
    rate = OPUS_RATE;  // Opus always decodes at 48 kHz
    preSkip = packet[10] | packet[11] << 8;
  }
  if (rate == 0) return 0;

  uint64_t granule = 0;
  bool found = false;
  for (std::size_t look : {OGG_FIRST_LOOK, OGG_MAX_PAGE}) {
    std::vector<unsigned char> tail(std::min<std::uintmax_t>(size, look));
    if (!readAt(in, size - tail.size(), tail)) return 0;
    if ((found = lastGranule(tail, serial, granule)) || tail.size() == size) break;
  }
  if (!found) return 0;
  return granule > preSkip ? static_cast<double>(granule - preSkip) / rate : 0;
}

double wavLength(const std::string& file) {
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &format, &samples, &bytes)) return 0;
  SDL_FreeWAV(samples);
  int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
  if (frameBytes <= 0 || format.freq <= 0) return 0;
  return static_cast<double>(bytes / frameBytes) / format.freq;
}

double readLength(const std::string& file) {
  unsigned char magic[12] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  if (std::memcmp(magic, "OggS", 4) == 0) return oggLength(file);
  if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return wavLength(file);
  return 0;
}

std::string clipName(const std::string& path) {
  std::filesystem::path p(path);
  std::string ext = p.extension().string();
  return (ext == ".ogg" || ext == ".wav" ? p.stem() : p.filename()).string();
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  auto& clips = cache();
  auto it = clips.find(path);
  if (it != clips.end()) {
    if (auto clip = it->second.lock()) return clip;
  }
  std::string file = Resources::FindFile(path, {".ogg", ".wav"});
  if (file.empty()) {
    Log::Error("Sound not found: " + path);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(path, file));
  if (clip->length_ <= 0) Log::Warning("The length of sound " + file + " could not be read");
  // Forget clips nobody holds any more, so that the map does not grow over a long session.
  std::erase_if(clips, [](const auto& entry) { return entry.second.expired(); });
  clips[path] = clip;
  return clip;
}

void AudioClip::ClearCache() { cache().clear(); }

void AudioClip::ReleaseAll() {
  for (AudioClip* clip : liveClips()) clip->release();
}

AudioClip::AudioClip(std::string path, std::string file)
    : path_(std::move(path)), file_(std::move(file)), name_(clipName(path_)), length_(readLength(file_)) {
  liveClips().insert(this);
}

AudioClip::~AudioClip() {
  release();
  liveClips().erase(this);
}

void AudioClip::release() {
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
  chunk_ = nullptr;
  music_ = nullptr;
  chunkFailed_ = false;
  musicFailed_ = false;
}

Mix_Chunk* AudioClip::chunk() {
  if (chunk_ || chunkFailed_ || !Audio::IsAvailable()) return chunk_;
  chunk_ = Mix_LoadWAV(file_.c_str());
  if (!chunk_) {
    chunkFailed_ = true;
    Log::Error("Sound " + file_ + " could not be decoded: " + Mix_GetError());
  }
  return chunk_;
}

Mix_Music* AudioClip::music() {
  if (music_ || musicFailed_ || !Audio::IsAvailable()) return music_;
  music_ = Mix_LoadMUS(file_.c_str());
  if (!music_) {
    musicFailed_ = true;
    Log::Error("Music " + file_ + " could not be opened: " + Mix_GetError());
  }
  return music_;
}

}  // namespace eng
