// Checks of a programmer's assumptions that run in every build (ours define NDEBUG, so assert
// never does). A failed check logs an error naming the mistake, with the file and line, and in
// test runs (the test main turns it on) aborts, so the mistake cannot pass unseen. The check is
// an expression with the condition's value, so the code can take a safe way out:
//   if (!ENGINE_CHECK(rt != nullptr, "UIView needs a RectTransform on its object")) return;
#pragma once

#define ENGINE_CHECK(condition, mistake) \
  (static_cast<bool>(condition) || ::engine::Checks::Failed((mistake), __FILE__, __LINE__))

namespace engine {

class Checks {
 public:
  // Aborts the process on a failed check (test runs); off by default.
  static void SetAbortOnFailure(bool on);
  static bool abortOnFailure();
  // Logs "Check failed: <mistake> (<file>:<line>)" and aborts when asked to; returns false.
  static bool Failed(const char* mistake, const char* file, int line);
};

}  // namespace engine
