// What the harnesses share: a property that fails stops the run with a message (libFuzzer keeps
// the input that did it), and a quiet log.
#pragma once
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

// Call once from LLVMFuzzerInitialize: log lines are not printed (warnings are the normal answer
// to bad input here).
inline void QuietLog() { engine::Debug::SetStderr(false); }
