// AnimationState: plays animations of one SkeletonData on numbered tracks and poses a Skeleton
// with them. Each track has one current entry (plus a queue from AddAnimation); Update advances
// the entries and fires their Complete lists, Apply writes their keyed values into a skeleton.
// Tracks apply in index order, and a track overwrites only what its animation keys, so a blink
// on track 1 leaves the bones of an idle on track 0 alone. An entry that replaces another
// cross-fades the bones from it over mixDuration seconds (attachments switch at once).
//   auto blink = state.SetAnimation(1, "blink", false);
//   blink->Complete.AddListener([this] { isBlinking = false; });
//   state.Update(dt);  skeleton.SetToSetupPose();  state.Apply(skeleton);
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

// One animation playing (or queued) on a track. Shared: the state keeps the entries it plays;
// a caller may keep one to read or listen to it. Valid as long as somebody holds it.
struct TrackEntry {
  const Animation* animation = nullptr;  // null for a detached entry (unknown name)
  int trackIndex = -1;                   // -1 for a detached entry
  bool loop = false;
  float timeScale = 1;     // multiplies the state's advance for this entry
  float trackTime = 0;     // seconds played (scaled), from 0
  float mixDuration = 0;   // seconds to cross-fade from the entry it replaced
  float mixTime = 0;       // seconds of that cross-fade done
  float delay = 0;         // AddAnimation: seconds after the previous entry's start (<= 0: before its end)
  // Fired once per finished cycle: once when a non-looping animation reaches its end, at the
  // end of every loop of a looping one. Listeners may set animations on any track.
  EventList<> Complete;

  // Name of the animation, or empty for a detached entry.
  const std::string& animationName() const;
  // Seconds into the animation: wraps when looping, holds the end when not.
  float animationTime() const;
  // Whether a non-looping entry has reached its end (a looping one: finished at least one cycle).
  bool isComplete() const;

  // The entry this one cross-fades from, or null.
  const TrackEntry* mixingFrom() const { return mixingFrom_.get(); }

 private:
  friend class AnimationState;
  std::shared_ptr<TrackEntry> mixingFrom_;
  std::shared_ptr<TrackEntry> next_;
  float startAfter_ = 0;  // the previous entry's trackTime at which this queued entry begins
  bool completeFired_ = false;
};

class AnimationState {
 public:
  // Seconds of the default cross-fade when an animation replaces another on a track.
  static constexpr float kDefaultMix = 0.1f;
  // More tracks than this are refused (a guard against a stray index).
  static constexpr int kMaxTracks = 16;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Plays the named animation on a track now, replacing what plays there (its queue too).
  // Never null: an unknown name or a bad track logs a warning and gives a detached entry that
  // plays nothing and never completes.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  // Queues the named animation after the last one on the track (plays now on an empty track).
  // delay > 0: seconds after that entry starts; delay <= 0: that entry's duration plus delay.
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
  // The entry playing on a track, or null.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  // Stops a track (the skeleton keeps the pose until it is reset) / every track.
  void ClearTrack(int track);
  void ClearTracks();

  // Advances every track by `deltaSeconds` (times each entry's timeScale) and fires Complete.
  void Update(float deltaSeconds);
  // Writes the keyed values of every track into the skeleton's local pose and slots, lowest
  // track first. Untouched bones and slots keep their values: reset to the set-up pose first
  // for a clean pose.
  void Apply(Skeleton& skeleton) const;

  float defaultMix = kDefaultMix;  // seconds; given to each new entry that replaces another
  int trackCount() const { return static_cast<int>(tracks_.size()); }
  const SkeletonData& data() const { return *data_; }

 private:
  // Local transform of one bone, kept while two animations cross-fade.
  struct BonePose {
    float x, y, rotation, scaleX, scaleY;
  };
  // Entries the state keeps to hand out again (a blink every few seconds should not reach the
  // heap); more entries alive at once than this are made fresh and simply dropped.
  static constexpr size_t kPooledEntries = 16;

  std::shared_ptr<TrackEntry> NewEntry(int track, std::string_view name, bool loop);
  // A pooled entry nobody else holds, as good as new, or a new one.
  std::shared_ptr<TrackEntry> SpareEntry();
  void Replace(int track, std::shared_ptr<TrackEntry> entry);
  void UpdateTrack(int track, float delta);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<std::shared_ptr<TrackEntry>> pool_;
  // Scratch of Apply's cross-fade, kept so a fade does not allocate every frame.
  mutable std::vector<BonePose> below_, fromPose_;
};

}  // namespace engine
