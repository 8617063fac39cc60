// Test entry point: headless SDL, quiet stderr log unless ORBITCAT_TEST_LOG is set, and a failed
// ENGINE_CHECK aborts the test run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  if (!std::getenv("ORBITCAT_TEST_LOG")) engine::Debug::SetStderr(false);
  engine::Checks::SetAbortOnFailure(true);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // As the game does at exit: what is still alive goes, so the leak check sees only real leaks.
  engine::Loop::Shutdown();
  return result;
}
