/*
 * Turns elapsed time into bone transforms and slot attachments for a skeleton. Setting or queuing
 * an animation takes an entry from a pool and puts it on a track; updating advances the entries'
 * clocks, runs completion listeners and starts queued entries; applying only reads those clocks
 * and writes the pose. Call Update before Apply each frame, because Apply advances nothing. The
 * two halves share the entries, and the link to the entry being faded out lives in the new entry.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// A single advance fires at most this many completions of a looping entry (a stalled frame
// should not flood the listeners).
constexpr int kMaxCompletionsPerUpdate = 8;

// A template because BonePose is private to AnimationState and cannot be named here; the type is
// deduced from the vector.
template <class Pose>
void SavePose(const Skeleton& s, std::vector<Pose>& pose) {
  pose.clear();
  for (auto& b : s.bones()) pose.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
}

// Bones are matched by index, so the pose must come from a skeleton with the same bone list.
template <class Pose>
void LoadPose(Skeleton& s, const std::vector<Pose>& pose) {
  for (size_t i = 0; i < pose.size(); ++i) {
    auto& b = s.bones()[i];
    b.x = pose[i].x;
    b.y = pose[i].y;
    b.rotation = pose[i].rotation;
    b.scaleX = pose[i].scaleX;
    b.scaleY = pose[i].scaleY;
  }
}

// Index of the last key at or before t, or -1 when t is before the first key.
template <class Key>
int KeyAt(const std::vector<Key>& keys, float t) {
  // Keys must be sorted by time. With keys at 0, 0.5 and 1 and t = 0.5, the first later key is
  // index 2, so the result is 1.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  return static_cast<int>(it - keys.begin()) - 1;
}

// Linear sample of a key list; `rest` is the value before the first key.
template <class Key, class Get>
float Sample(const std::vector<Key>& keys, float t, float rest, Get get) {
  int i = KeyAt(keys, t);
  if (i < 0) return rest;
  if (i + 1 >= static_cast<int>(keys.size())) return get(keys[i]);
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  return get(a) + (get(b) - get(a)) * u;
}

// Overwrites the properties the animation keys, at `time` seconds into it.
void ApplyAnimation(const Animation& anim, float time, Skeleton& s, bool withSlots) {
  // Values are built from the set-up pose, not the bone's current one, so applying every frame
  // does not accumulate. Rotation and translation are offsets (0 before the first key), scale is a
  // factor (1 before it).
  for (const BoneTimeline& line : anim.bones) {
    Bone& bone = s.bones()[line.bone];
    const BoneData& setup = *bone.data;
    if (!line.rotate.empty())
      bone.rotation = setup.rotation + Sample(line.rotate, time, 0.0f, [](const RotateKey& k) { return k.angle; });
    if (!line.translate.empty()) {
      bone.x = setup.x + Sample(line.translate, time, 0.0f, [](const VectorKey& k) { return k.x; });
      bone.y = setup.y + Sample(line.translate, time, 0.0f, [](const VectorKey& k) { return k.y; });
    }
    if (!line.scale.empty()) {
      bone.scaleX = setup.scaleX * Sample(line.scale, time, 1.0f, [](const VectorKey& k) { return k.x; });
      bone.scaleY = setup.scaleY * Sample(line.scale, time, 1.0f, [](const VectorKey& k) { return k.y; });
    }
  }
  if (!withSlots) return;
  for (const SlotTimeline& line : anim.slots) {
    if (line.attachment.empty()) continue;
    Slot& slot = s.slots()[line.slot];
    int i = KeyAt(line.attachment, time);
    slot.attachment = i < 0 ? slot.data->attachment : line.attachment[i].attachment;
  }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

std::shared_ptr<TrackEntry> Detached() { return std::make_shared<TrackEntry>(); }

}  // namespace

const std::string& TrackEntry::animationName() const {
  static const std::string none;
  return animation ? animation->name : none;
}

float TrackEntry::animationTime() const {
  // Also keeps a zero duration away from fmod, which would give NaN.
  if (!animation || animation->duration <= 0) return 0;
  float d = animation->duration;
  if (loop) return std::fmod(trackTime, d);
  return std::min(trackTime, d);
}

bool TrackEntry::isComplete() const { return animation && trackTime >= animation->duration; }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // The other methods dereference data_ without checking it, so a null argument is replaced here.
  if (!data_) data_ = SkeletonData::FromJson("{}", "(no skeleton data)");
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    Debug::LogWarning("[Skeleton] track " + std::to_string(track) + " is out of range (0.." +
                      std::to_string(kMaxTracks - 1) + ")");
    return nullptr;
  }
  const Animation* anim = data_->FindAnimation(name);
  if (!anim) {
    Debug::LogWarning("[Skeleton] no animation named \"" + std::string(name) + "\" in " + data_->source);
    return nullptr;
  }
  auto e = SpareEntry();
  e->animation = anim;
  e->trackIndex = track;
  e->loop = loop;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::SpareEntry() {
  for (auto& p : pool_) {
    // A count of 1 means that only the pool holds the entry, so resetting it cannot disturb
    // anyone.
    if (p.use_count() != 1) continue;  // still playing, queued, fading out or held by a caller
    TrackEntry& e = *p;
    if (e.Complete.GetPersistentEventCount() > 0) e.Complete = EventList<>{};
    else e.Complete.RemoveAllListeners();  // keeps the list's storage for the next listener
    // The list is moved out and back because assigning a blank entry would throw its storage away.
    // The same assignment drops the old fade and queue links.
    EventList<> complete = std::move(e.Complete);
    e = TrackEntry{};
    e.Complete = std::move(complete);
    return p;
  }
  auto e = std::make_shared<TrackEntry>();
  if (pool_.size() < kPooledEntries) pool_.push_back(e);
  return e;
}

void AnimationState::Replace(int track, std::shared_ptr<TrackEntry> entry) {
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
  std::shared_ptr<TrackEntry> old = std::move(tracks_[track]);
  if (old) {
    // The outgoing entry's queue is dropped here, so anything still needed from it must be held by
    // the caller beforehand.
    old->next_.reset();
    old->mixingFrom_.reset();  // one level of cross-fade is enough
    entry->mixingFrom_ = std::move(old);
    entry->mixTime = 0;
  }
  tracks_[track] = std::move(entry);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  auto e = NewEntry(track, name, loop);
  if (!e) return Detached();
  e->mixDuration = defaultMix;
  Replace(track, e);
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  auto e = NewEntry(track, name, loop);
  if (!e) return Detached();
  e->mixDuration = defaultMix;
  e->delay = delay;
  auto last = GetCurrent(track);
  if (!last) {
    Replace(track, e);
    return e;
  }
  while (last->next_) last = last->next_;
  float prevDuration = last->animation ? last->animation->duration : 0;
  // Measured on the previous entry's scaled clock. After a 2 second animation, delay -0.5 gives
  // 1.5, and delay -3 is held at 0.
  e->startAfter_ = delay > 0 ? delay : std::max(0.0f, prevDuration + delay);
  last->next_ = e;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track];
}

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < static_cast<int>(tracks_.size())) tracks_[track].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float deltaSeconds) {
  if (!(deltaSeconds > 0)) deltaSeconds = 0;  // no rewinding; NaN counts as 0
  // By index: a Complete listener may add tracks or replace entries.
  for (size_t i = 0; i < tracks_.size(); ++i) UpdateTrack(static_cast<int>(i), deltaSeconds);
}

void AnimationState::UpdateTrack(int track, float delta) {
  // This copy keeps the entry alive if a listener replaces it or clears the track.
  std::shared_ptr<TrackEntry> e = tracks_[track];
  if (!e) return;
  // The outgoing entry keeps moving during the fade but fires no completions. The fade itself runs
  // on unscaled time.
  if (auto& from = e->mixingFrom_) {
    from->trackTime += delta * from->timeScale;
    e->mixTime += delta;
    if (e->mixTime >= e->mixDuration) from.reset();
  }
  float d = delta * std::max(0.0f, e->timeScale);
  float before = e->trackTime;
  e->trackTime += d;

  int completions = 0;
  float duration = e->animation->duration;
  if (!e->loop) {
    completions = !e->completeFired_ && e->trackTime >= duration ? 1 : 0;
  } else if (duration <= 0) {
    // With no length to divide by, a looping entry completes once per update in which its time
    // moves.
    completions = d > 0 ? 1 : 0;
  } else {
    // Counts the loop boundaries crossed: with duration 0.5, going from 0.4 to 1.6 gives 3 - 0 =
    // 3. The cap is applied before the cast, so a huge count cannot overflow the int.
    double cycles = std::floor(e->trackTime / duration) - std::floor(before / duration);
    completions = static_cast<int>(std::min<double>(cycles, kMaxCompletionsPerUpdate));
  }
  for (int k = 0; k < completions; ++k) {
    e->completeFired_ = true;
    e->Complete.Invoke();
    // The size is checked first because a listener may have cleared all tracks. Leaving here also
    // skips the remaining completions and the old entry's queue.
    if (track >= static_cast<int>(tracks_.size()) || tracks_[track] != e) return;  // replaced by a listener
  }

  if (e->next_ && e->trackTime >= e->next_->startAfter_) {
    // Replace clears e->next_, hence the copy. The overshoot carries over: a start at 1.5 reached
    // at 1.6 begins the new entry 0.1 seconds in. At most one queued entry starts per track in
    // each update.
    std::shared_ptr<TrackEntry> n = e->next_;
    float carried = e->trackTime - n->startAfter_;
    Replace(track, n);
    n->trackTime = std::max(0.0f, carried);
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  // Timelines address bones and slots by index, so the skeleton must share this very data object.
  if (skeleton.sharedData() != data_) {
    Debug::LogWarning("[Skeleton] Apply: the skeleton was made from other data than " + data_->source);
    return;
  }
  for (const auto& e : tracks_) {
    if (!e || !e->animation) continue;
    const auto& from = e->mixingFrom_;
    // Without a running fade the new animation applies in full; this also keeps a zero mixDuration
    // out of the division below.
    if (!from || !from->animation || e->mixDuration <= 0 || e->mixTime >= e->mixDuration) {
      ApplyAnimation(*e->animation, e->animationTime(), skeleton, true);
      continue;
    }
    // Cross-fade: bones go from the old entry's pose to the new one's; the slots follow the new.
    float alpha = e->mixTime / e->mixDuration;
    // Both animations must start from the pose the lower tracks left. Without restoring it, bones
    // keyed only by the old animation would stay at its values instead of fading out.
    SavePose(skeleton, below_);
    ApplyAnimation(*from->animation, from->animationTime(), skeleton, false);
    SavePose(skeleton, fromPose_);
    LoadPose(skeleton, below_);
    ApplyAnimation(*e->animation, e->animationTime(), skeleton, true);
    // At mixTime 0.025 of 0.1, alpha is 0.25, so x going from 10 to 20 gives 12.5. A bone neither
    // animation keys has equal ends and stays put.
    for (size_t i = 0; i < fromPose_.size(); ++i) {
      Bone& b = skeleton.bones()[i];
      const BonePose& f = fromPose_[i];
      b.x = Lerp(f.x, b.x, alpha);
      b.y = Lerp(f.y, b.y, alpha);
      b.rotation = Lerp(f.rotation, b.rotation, alpha);
      b.scaleX = Lerp(f.scaleX, b.scaleX, alpha);
      b.scaleY = Lerp(f.scaleY, b.scaleY, alpha);
    }
  }
}

}  // namespace engine
