// 16-bit PCM WAV writer (see Wav.h).
#include "Wav.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace synth {

namespace {
// Low byte first whatever the host's byte order, as RIFF requires: 0x1234 goes out as 34 12.
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

bool writeWav(const std::string& path, const Buffer& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  // The RIFF size leaves out its own tag and size field, so it counts 44 - 8 = 36 header bytes
  // plus the samples.
  put32(bytes, 36 + dataBytes);
  bytes += "WAVEfmt ";
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, SAMPLE_RATE);
  put32(bytes, SAMPLE_RATE * 2);
  put16(bytes, 2);
  put16(bytes, 16);
  bytes += "data";
  put32(bytes, dataBytes);
  for (float s : samples) {
    // Clamping before scaling keeps the value inside int16_t: 1.5 becomes 32767 and -1.0 becomes
    // -32767.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  // Written beside the target and renamed, so an interrupted build never leaves half a sound.
  std::filesystem::path target(path);
  std::error_code ec;
  // With ec this reports failure without throwing; a directory that is still absent shows up when
  // the open below fails.
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::path temp = target;
  temp += ".part";
  {
    // The inner scope closes the stream, flushing it before the rename.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) return false;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace synth
