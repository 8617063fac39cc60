// The mediation SDK's deferred deliveries: every event it raises goes through here and is run on
// the main thread at the start of a later frame, never inside the call that caused it. An entry
// runs once its real-time delay has passed and its frame is over; due entries run in the order
// of their due time, then of enqueueing. Entries added while the queue drains wait a frame.
//   EventQueue::Enqueue(1.0, [weak] { if (auto ad = weak.lock()) ad->OnAdLoaded.Invoke(info); });
#pragma once
#include <functional>

namespace sdk::admediation {

class EventQueue {
 public:
  // Runs `fn` on a later frame, at least `delaySeconds` of real time from now.
  static void Enqueue(double delaySeconds, std::function<void()> fn);
  // Runs every due entry (the frame hook calls it once per frame).
  static void Drain();
  // Entries not run yet.
  static int Pending();
  // Drops every entry (tests).
  static void Clear();
};

}  // namespace sdk::admediation
