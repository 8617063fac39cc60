/*
 * Formats a failed check as one line of text, sends it to the error log, then aborts the process
 * or returns false to the checking expression, depending on one process-wide flag.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
bool abortOnFailure_ = false;
}  // namespace

void Checks::SetAbortOnFailure(bool on) { abortOnFailure_ = on; }
bool Checks::abortOnFailure() { return abortOnFailure_; }

bool Checks::Failed(const char* mistake, const char* file, int line) {
  const std::string text = std::string("Check failed: ") + mistake + " (" + file + ":" + std::to_string(line) + ")";
  Debug::LogError(text);
  if (abortOnFailure_) {
    std::fprintf(stderr, "%s\n", text.c_str());  // the log's stderr copy may be off in tests
    std::abort();
  }
  return false;
}

}  // namespace engine
