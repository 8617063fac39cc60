// AudioSource: plays a clip, in 2D (no position: every sound is heard at full level, whatever
// the object's place). Play() starts the clip from the beginning, restarting it if it is still
// playing; Stop() stops it. Volume and pitch apply at once, also while playing. Without a sound
// device the source behaves as if it played: isPlaying() stays true until the clip's length
// (divided by the pitch) has passed in real time, or until Stop() for a looping clip. A streamed
// clip (the music) is decoded a quarter of a second at a time, at least one second ahead of the
// speaker, at the end of every frame, and loops without a gap; one that keeps its pieces (see
// AudioClip) is queued whole once they are all decoded, and then loops in the device alone.
//   auto* src = go->AddComponent<AudioSource>();
//   src->set_clip(AudioClip::Load("audio/shoot.ogg"));  src->set_volume(0.5f);
//   src->set_pitch(Random::Range(0.95f, 1.05f));  src->Play();
#pragma once
#include <memory>

#include "engine/core/component.h"

namespace engine {

class AudioClip;
namespace audio_detail {
struct SourceStream;
}

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the source.
  void set_clip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void set_loop(bool on);
  // 0..1 (clamped).
  float volume() const { return volume_; }
  void set_volume(float v);
  // Playback speed and pitch factor (1 normal; kept above 0.01).
  float pitch() const { return pitch_; }
  void set_pitch(float p);
  // 0 means 2D; this engine plays every source in 2D whatever the value.
  float spatialBlend = 0.0f;
  // Play when the component is switched on, if it has a clip (default false).
  bool playOnAwake = false;
  bool mute() const { return mute_; }
  void set_mute(bool on);

  // Plays the clip from the start (restarts a playing source). No clip: nothing happens.
  void Play();
  // Stops playback.
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  float time() const;

  // What the device was told (read back from it; the stored values without a device).
  float outputVolume() const;
  float outputPitch() const;

  // Forgets the device source (the device is closing); the state is kept.
  void ReleaseDevice();
  // A streamed clip: takes back the buffers the device has played and queues the next ones.
  void RefillStream();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool EnsureSource();
  void PushParams();
  static void EnsureUpdateHook();
  void StartStream();
  void QueueStreamBuffers(int most);
  void DropStream();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool mute_ = false;
  bool playing_ = false;
  double startedAt_ = 0;  // real seconds (Time::realtimeSinceStartup) of the last Play
  unsigned source_ = 0;
  std::unique_ptr<audio_detail::SourceStream> stream_;  // while a streamed clip plays on the device
};

}  // namespace engine
