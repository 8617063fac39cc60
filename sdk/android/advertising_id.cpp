/*
 * Supplies one advertising id per install, looking first in memory, then in the file, and making a
 * new one last. Whichever source answers fills Held, so later calls skip the file until
 * ResetForTests empties it.
 */
#include "sdk/android/advertising_id.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <random>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace sdk::android {
namespace {

constexpr const char* kFileName = "advertising_id.txt";

std::optional<std::string>& Held() {
  static std::optional<std::string> id;
  return id;
}

// Lower-case 8-4-4-4-12 hexadecimal.
bool LooksLikeId(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    // These four positions must hold a dash and the other 32 a lower-case hexadecimal digit.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i])) || std::isupper(static_cast<unsigned char>(s[i])))
      return false;
  }
  return true;
}

// A random (version 4) id. Not the engine's seeded random source: a seeded run must not shift.
std::string NewId() {
  std::random_device rd;
  uint8_t b[16];
  for (auto& x : b) x = static_cast<uint8_t>(rd());
  // Puts the version, 4, in the high half of byte 6, so 0xab becomes 0x4b; the next line sets the
  // top two bits of byte 8 to the variant 10, so 0xff becomes 0xbf.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  // 32 digits, 4 dashes and the closing null.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

}  // namespace

std::string AdvertisingId::Get() {
  if (Held()) return *Held();
  const std::string path = engine::DataDir::File(kFileName);
  if (auto text = engine::ReadFile(path, 256)) {
    // The file is written with a trailing newline, which has to go before the exact length test.
    std::string id = *text;
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (LooksLikeId(id)) return *(Held() = id);
    engine::Debug::LogWarning("Advertising id file " + path + " holds no valid id; making a new one.");
  }
  std::string id = NewId();
  engine::WriteFileAtomic(path, id + "\n");
  return *(Held() = id);
}

void AdvertisingId::ResetForTests() { Held().reset(); }

}  // namespace sdk::android
