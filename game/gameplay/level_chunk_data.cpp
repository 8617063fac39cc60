/*
 * Turns a folder of JSON files into level chunks grouped by tier. LoadLevelChunks lists and sorts
 * the files, reads each one up to a size cap and hands the text to ParseLevelChunk, which checks
 * it step by step and stops at the first problem. Failures travel as text in the error member
 * rather than as exceptions, and a file with an error is logged and skipped while the rest still
 * load.
 */
#include "game/gameplay/level_chunk_data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace game {
namespace {

using nlohmann::json;

// Reads a number member in [lo, hi]; false with `error` set otherwise.
bool ReadNumber(const json& obj, const char* key, float lo, float hi, float& out, std::string& error,
                const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) {
    error = where + ": \"" + key + "\" must be a number";
    return false;
  }
  // Checked as a double before it is narrowed, so a number too large for a float is refused here
  // and not cast.
  double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    error = where + ": \"" + key + "\" = " + it->dump() + " is outside [" + std::to_string(lo) + ", " +
            std::to_string(hi) + "]";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// The array member `key` (absent = empty), at most `max` objects long.
const json* ReadArray(const json& root, const char* key, size_t max, std::string& error) {
  // Static, so the pointer returned for an absent key stays valid after the call. Null is kept for
  // errors.
  static const json kEmpty = json::array();
  auto it = root.find(key);
  if (it == root.end()) return &kEmpty;
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" must be an array";
    return nullptr;
  }
  if (it->size() > max) {
    error = std::string("\"") + key + "\" has " + std::to_string(it->size()) + " entries, more than " +
            std::to_string(max);
    return nullptr;
  }
  for (const json& e : *it)
    if (!e.is_object()) {
      error = std::string("\"") + key + "\" entries must be objects";
      return nullptr;
    }
  return &*it;
}

bool ReadPosition(const json& obj, const std::string& where, engine::Vector2& out, std::string& error) {
  // Stops at the first bad coordinate, so the error names x when both are wrong.
  return ReadNumber(obj, "x", -kFieldHalfWidth, kFieldHalfWidth, out.x, error, where) &&
         ReadNumber(obj, "y", 0, kChunkHeight, out.y, error, where);
}

}  // namespace

ChunkParse ParseLevelChunk(std::string_view text, std::string name) {
  ChunkParse out;
  out.chunk.name = std::move(name);
  // Refers into the result, so each early return below carries its message. The chunk may then be
  // half filled; callers must look at the error first.
  std::string& error = out.error;
  if (text.size() > kMaxChunkFileBytes) {
    error = "file of " + std::to_string(text.size()) + " bytes is larger than " + std::to_string(kMaxChunkFileBytes);
    return out;
  }
  bool tooDeep = false;
  json::parser_callback_t depthCap = [&tooDeep](int depth, json::parse_event_t, json&) {
    if (depth > kMaxChunkJsonDepth) tooDeep = true;
    return !tooDeep;  // stop building anything once too deep
  };
  // With exceptions off, bad input yields a discarded value, which is tested below.
  json root = json::parse(text.begin(), text.end(), depthCap, /*allow_exceptions=*/false);
  // Tested before the discarded check, because a parse cut short for depth could otherwise be
  // reported as invalid JSON.
  if (tooDeep) {
    error = "nested deeper than " + std::to_string(kMaxChunkJsonDepth) + " levels";
    return out;
  }
  if (root.is_discarded()) {
    error = "not valid JSON";
    return out;
  }
  if (!root.is_object()) {
    error = std::string("expected a JSON object, found ") + root.type_name();
    return out;
  }
  LevelChunkData& c = out.chunk;

  auto tier = root.find("tier");
  // The range is checked on the 64-bit value, so a huge number cannot wrap into range when
  // narrowed to int. A tier written as 2.0 is refused, since it parses as a floating-point number.
  if (tier == root.end() || !tier->is_number_integer() || tier->get<int64_t>() < 1 ||
      tier->get<int64_t>() > kLevelTiers) {
    error = "\"tier\" must be an integer from 1 to " + std::to_string(kLevelTiers);
    return out;
  }
  c.tier = static_cast<int>(tier->get<int64_t>());

  // The trigger is optional, and without it the defaults of LevelChunkData stand. Once present, it
  // needs all four numbers.
  if (auto trig = root.find("trigger"); trig != root.end()) {
    if (!trig->is_object()) {
      error = "\"trigger\" must be an object";
      return out;
    }
    if (!ReadNumber(*trig, "x", -3, 3, c.triggerCenter.x, error, "trigger") ||
        !ReadNumber(*trig, "y", 0, kChunkHeight, c.triggerCenter.y, error, "trigger") ||
        !ReadNumber(*trig, "width", 0.1f, 8, c.triggerSize.x, error, "trigger") ||
        !ReadNumber(*trig, "height", 0.1f, kChunkHeight, c.triggerSize.y, error, "trigger"))
      return out;
  }

  // Each array is read only if the one before it was accepted, so the first error is kept and one
  // null test covers all three.
  const json* planets = ReadArray(root, "planets", kMaxChunkPlanets, error);
  const json* coins = planets ? ReadArray(root, "coins", kMaxChunkCoins, error) : nullptr;
  const json* obstacles = coins ? ReadArray(root, "obstacles", kMaxChunkObstacles, error) : nullptr;
  if (!obstacles) return out;
  if (planets->empty()) {
    error = "a chunk needs at least one planet";
    return out;
  }
  for (size_t i = 0; i < planets->size(); ++i) {
    const json& p = (*planets)[i];
    std::string where = "planet " + std::to_string(i);
    ChunkPlanet planet;
    auto size = p.find("size");
    if (size == p.end() || !size->is_number_integer() || size->get<int64_t>() < 0 || size->get<int64_t>() > 4) {
      error = where + ": \"size\" must be an integer from 0 to 4";
      return out;
    }
    planet.size = static_cast<int>(size->get<int64_t>());
    if (!ReadPosition(p, where, planet.position, error)) return out;
    c.planets.push_back(planet);
  }
  for (size_t i = 0; i < coins->size(); ++i) {
    ChunkCoin coin;
    if (!ReadPosition((*coins)[i], "coin " + std::to_string(i), coin.position, error)) return out;
    c.coins.push_back(coin);
  }
  for (size_t i = 0; i < obstacles->size(); ++i) {
    const json& o = (*obstacles)[i];
    std::string where = "obstacle " + std::to_string(i);
    ChunkObstacle obstacle;
    auto kind = o.find("kind");
    // Comparing a JSON value of another type with a string is simply false, so a numeric kind ends
    // in the error below.
    if (kind != o.end() && *kind == "asteroid") obstacle.kind = ObstacleKind::Asteroid;
    else if (kind != o.end() && *kind == "mine") obstacle.kind = ObstacleKind::Mine;
    else {
      error = where + ": \"kind\" must be \"asteroid\" or \"mine\"";
      return out;
    }
    // The upper limit divides the largest world radius by the collider's own radius, so a scaled
    // obstacle cannot exceed that radius in the world.
    if (!ReadPosition(o, where, obstacle.position, error) ||
        !ReadNumber(o, "scale", kObstacleMinScale, kObstacleMaxWorldRadius / kBodyColliderRadius, obstacle.scale,
                    error, where))
      return out;
    c.obstacles.push_back(obstacle);
  }
  return out;
}

LevelTiers LoadLevelChunks(const std::string& dirArg) {
  namespace fs = std::filesystem;
  const std::string dir = dirArg.empty() ? engine::Assets::Path("levels") : dirArg;
  LevelTiers tiers;
  std::vector<fs::path> files;
  std::error_code ec;
  // Errors go to ec instead of being thrown; a folder that cannot be opened leads to a warning and
  // empty tiers.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) engine::Debug::LogWarning("[Levels] Cannot list " + dir + ": " + ec.message());
  // Directory order is unspecified, so sorting keeps the chunks of a tier in the same order on
  // every run and platform.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string file = path.filename().string();
    std::string text;
    std::string error;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot be read";
    } else {
      // Read at most one byte past the cap, so a huge file is refused without loading it.
      text.resize(kMaxChunkFileBytes + 1);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      // Trims the buffer to the bytes really read. A file over the cap keeps its one extra byte,
      // which makes ParseLevelChunk refuse it.
      text.resize(static_cast<size_t>(in.gcount()));
      // Reaching the end of a short file sets the fail bit but not the bad bit, so testing bad()
      // does not reject normal files.
      if (in.bad()) error = "cannot be read";
    }
    ChunkParse parsed;
    if (error.empty()) {
      parsed = ParseLevelChunk(text, path.stem().string());
      error = parsed.error;
    }
    if (!error.empty()) {
      engine::Debug::LogWarning("[Levels] Skipped " + file + ": " + error);
      continue;
    }
    // The parser has limited the tier to 1 up to kLevelTiers, so the index stays in range.
    tiers[static_cast<size_t>(parsed.chunk.tier - 1)].push_back(std::move(parsed.chunk));
  }
  for (int t = 0; t < kLevelTiers; ++t)
    if (tiers[static_cast<size_t>(t)].empty())
      engine::Debug::LogWarning("[Levels] Tier " + std::to_string(t + 1) + " has no level chunks");
  return tiers;
}

}  // namespace game
