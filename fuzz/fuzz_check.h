// What the harnesses share: a property that fails stops the run with a message (libFuzzer keeps
// the input that did it), and a quiet log.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

#define FUZZ_EXPECT(cond, what)                                                  \
  do {                                                                           \
    if (!(cond)) {                                                               \
      std::fprintf(stderr, "property failed: %s (%s)\n", #cond, std::string(what).c_str()); \
      std::abort();                                                              \
    }                                                                            \
  } while (0)

// libFuzzer's once-per-process set-up: log lines are not printed (warnings are the normal answer
// to bad input here), then the harness's own statements, if any.
//   FUZZ_SETUP(SDL_Init(0));
#define FUZZ_SETUP(...)                                       \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {         \
    engine::Debug::SetStderr(false);                           \
    __VA_ARGS__;                                               \
    return 0;                                                  \
  }

// The input as text.
inline std::string AsText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
