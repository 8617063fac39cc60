// Runs the game binary headless in a fresh data directory and collects what it printed.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/core/png_file.h"
#include "support/test_support.h"

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  std::string dataDir;
  std::string LogFile() const { return ReadText(dataDir + "/orbitcat.log"); }
};

// A new empty directory under the system temp dir, kept so that a failing run can be looked at.
inline std::string FreshDir(const std::string& tag) { return MakeTempDir("e2e-" + tag); }

// Runs `orbitcat <args>` with --data-dir set to `dataDir` (a fresh one when empty). The remote
// hosts point at a closed local port, so a run never reaches outside the machine.
inline GameRun RunGame(const std::string& args, std::string dataDir = "") {
  const std::string kOffline = "--remote-host http://127.0.0.1:9 --geo-host http://127.0.0.1:9 ";
  GameRun run;
  run.dataDir = dataDir.empty() ? FreshDir("run") : dataDir;
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '" + std::string(ORBITCAT_EXE) +
                    "' --data-dir '" + run.dataDir + "' " + kOffline + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) run.output.append(buf.data(), n);
  int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Png {
  int width = 0, height = 0;
  int distinctColours = 0;  // among a sample of pixels
};

// Loads a PNG and samples its pixels; width 0 if it cannot be read.
inline Png ReadPng(const std::string& path) {
  Png png;
  std::string error;
  SDL_Surface* rgba = engine::LoadPngFile(path, error);
  if (!rgba) return png;
  png.width = rgba->w;
  png.height = rgba->h;
  std::array<uint32_t, 64> seen{};
  int count = 0;
  for (int y = 0; y < rgba->h; y += 37)
    for (int x = 0; x < rgba->w; x += 23) {
      uint32_t px = static_cast<uint32_t*>(rgba->pixels)[y * (rgba->pitch / 4) + x];
      bool known = false;
      for (int i = 0; i < count; ++i) known |= seen[i] == px;
      if (!known && count < 64) seen[count++] = px;
    }
  png.distinctColours = count;
  SDL_FreeSurface(rgba);
  return png;
}

// The pixels (RGBA) of a w x h rectangle at (x, y) of a PNG; empty if it cannot be read.
inline std::vector<uint32_t> PngPixels(const std::string& path, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  std::string error;
  SDL_Surface* rgba = engine::LoadPngFile(path, error);
  if (!rgba) return out;
  for (int j = y; j < y + h && j < rgba->h; ++j)
    for (int i = x; i < x + w && i < rgba->w; ++i)
      out.push_back(static_cast<uint32_t*>(rgba->pixels)[j * (rgba->pitch / 4) + i]);
  SDL_FreeSurface(rgba);
  return out;
}
