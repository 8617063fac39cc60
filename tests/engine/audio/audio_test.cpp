#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// A 0.5 s mono clip of a quiet square wave.
std::shared_ptr<AudioClip> HalfSecondClip() {
  std::vector<int16_t> pcm(22050);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 50) % 2 ? 2000 : -2000;
  return AudioClip::Create("beep", std::move(pcm), 1, 44100);
}

AudioSource* Source(std::shared_ptr<AudioClip> clip) {
  auto* src = GameObject::Create("Sound")->AddComponent<AudioSource>();
  src->set_clip(std::move(clip));
  return src;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override {
    ResetAllForTests();
    Audio::Open(nullptr);  // back to the (null) default device for the next test
  }
  static constexpr double kStep = 0.1;  // seconds per frame
};

}  // namespace

TEST_F(AudioTest, ASourcesPitchAndVolumeReachTheNullDeviceAndPlayRestarts) {
  ASSERT_TRUE(Audio::Open(nullptr)) << "the tests run on the null output";
  ASSERT_TRUE(Audio::deviceAvailable());
  AudioSource* src = Source(HalfSecondClip());
  src->set_volume(0.5f);
  src->set_pitch(1.05f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->outputVolume(), 0.5f, 1e-6f);
  EXPECT_NEAR(src->outputPitch(), 1.05f, 1e-6f);
  // Changes apply while playing; values are kept in range.
  src->set_pitch(0.95f);
  src->set_volume(1.5f);
  EXPECT_NEAR(src->outputPitch(), 0.95f, 1e-6f);
  EXPECT_NEAR(src->outputVolume(), 1.0f, 1e-6f);
  src->set_mute(true);
  EXPECT_EQ(src->outputVolume(), 0.0f);
  EXPECT_EQ(src->volume(), 1.0f);
  // Play on a playing source starts it again from the beginning.
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_LT(src->time(), 0.1f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // No clip: Play does nothing.
  AudioSource* empty = Source(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}

TEST_F(AudioTest, MusicIsStreamedAndKeepsPlayingAcrossFramesUntilStopped) {
  ASSERT_TRUE(Audio::Open(nullptr));
  auto music = AudioClip::Load("audio/music_menu.ogg");
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->streamed()) << "a 25.6 s track is not decoded whole at load";
  EXPECT_EQ(music->samples(), 564480) << "the length comes from the headers";
  EXPECT_FALSE(AudioClip::Load("audio/point.ogg")->streamed()) << "short sounds are decoded whole";
  AudioSource* src = Source(music);
  src->set_loop(true);
  src->set_volume(0.25f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->outputVolume(), 0.25f, 1e-6f);
  // The device plays in real time, one second of buffers ahead: frames over 1.5 s must refill it.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Loop::Frame(kStep);
  }
  EXPECT_TRUE(src->isPlaying());
  EXPECT_GT(src->time(), 1.2f) << "the stream ran dry after its first buffers";
  EXPECT_LT(src->time(), music->length());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // Played again it starts over; another clip drops the stream.
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_LT(src->time(), 0.5f);
  // The clip keeps the pieces it decoded, end to end the whole decode.
  ASSERT_TRUE(music->keepsPieces());
  std::vector<size_t> pieceFrames;
  for (size_t frames = 0; music->Piece(static_cast<int>(pieceFrames.size()), frames);) pieceFrames.push_back(frames);
  EXPECT_TRUE(music->allPiecesKept());
  size_t total = 0;
  for (size_t f : pieceFrames) total += f;
  EXPECT_EQ(total, 564480u) << "the pieces hold every sample frame once";
  EXPECT_EQ(pieceFrames.size(), 103u) << "a quarter of a second each, the last one shorter";
  // With every piece kept, a play queues the whole clip at once: it plays on for longer than a
  // second with no frame run to refill it.
  src->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_TRUE(src->isPlaying());
  EXPECT_GT(src->time(), 1.1f) << "the queue ran dry without refills";
  src->set_clip(HalfSecondClip());
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, MusicThatRanDryBeforeItWasDecodedGoesOnWhereItStopped) {
  ASSERT_TRUE(Audio::Open(nullptr));
  AudioSource* src = Source(AudioClip::Load("audio/music_game.ogg"));
  src->set_loop(true);
  src->Play();  // half a second decoded
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // a frame that takes too long
  Loop::Frame(kStep);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_GT(src->time(), 0.45f) << "started over instead of going on";
  EXPECT_LT(src->time(), 0.8f);
}

TEST_F(AudioTest, EverySourcePlaysOnTheDeviceOpenedAfterTheLastClosed) {
  ASSERT_TRUE(Audio::Open(nullptr));
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 3; ++i) {
    sources.push_back(Source(HalfSecondClip()));
    sources.back()->set_loop(true);
    sources.back()->Play();
  }
  ASSERT_TRUE(Audio::Open(nullptr)) << "a new device: the old one closes first";
  for (size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE("source " + std::to_string(i));
    sources[i]->Play();
    EXPECT_TRUE(sources[i]->isPlaying());
    EXPECT_NEAR(sources[i]->outputVolume(), 1.0f, 1e-6f) << "the new device's source has its settings";
  }
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentlyAndSourcesKeepTheirState) {
  Audio::Shutdown();
  LogCapture cap;
  EXPECT_FALSE(Audio::Open("no such sound device"));
  EXPECT_EQ(cap.Count("Audio device unavailable; the game runs silently."), 1);
  EXPECT_FALSE(Audio::deviceAvailable());

  AudioSource* once = Source(HalfSecondClip());
  once->set_pitch(2.0f);  // twice as fast: 0.25 s of real time
  AudioSource* looped = Source(HalfSecondClip());
  looped->set_loop(true);
  once->Play();
  looped->Play();
  EXPECT_EQ(once->outputPitch(), 2.0f);
  Frames(2, kStep);  // 0.2 s
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.4f, 1e-3f);
  Frames(1, kStep);  // 0.3 s
  EXPECT_FALSE(once->isPlaying()) << "ends when the clip has run out";
  once->Play();
  EXPECT_TRUE(once->isPlaying()) << "Play starts it again";
  Frames(20, kStep);
  EXPECT_TRUE(looped->isPlaying()) << "a looping clip plays until stopped";
  looped->Stop();
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_EQ(cap.Count("Audio device unavailable; the game runs silently."), 1) << "one warning, not one per sound";
}

TEST_F(AudioTest, WavFilesLoadAsSixteenBitAndUnreadableOnesAreNull) {
  // An 8-bit stereo file is converted; its length stays 0.25 s.
  TempDir scratch("audio");
  std::filesystem::path dir = scratch.path();
  std::filesystem::create_directories(dir / "audio");
  {
    const int frames = 2000, rate = 8000, channels = 2;
    uint32_t data = frames * channels, riff = 36 + data;
    std::ofstream f(dir / "audio" / "tick.wav", std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4), u32(riff), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(channels), u32(rate),
        u32(rate * channels), u16(channels), u16(8), f.write("data", 4), u32(data);
    for (uint32_t i = 0; i < data; ++i) f.put(static_cast<char>(i % 2 ? 100 : 156));
  }
  std::string previous = Assets::Dir();
  Assets::SetDir(dir.string());
  auto clip = AudioClip::Load("audio/tick.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_NEAR(clip->length(), 0.25f, 1e-4f);
  EXPECT_EQ(AudioClip::Load("audio/tick.wav"), clip) << "cached by path";

  std::ofstream(dir / "audio" / "broken.wav") << "not a sound";
  LogCapture cap;
  EXPECT_EQ(AudioClip::Load("audio/broken.wav"), nullptr);
  EXPECT_EQ(AudioClip::Load("audio/missing.wav"), nullptr);
  EXPECT_TRUE(cap.ContainsFragment("Could not load the sound audio/broken.wav"));
  // A chunk that claims more bytes than the file holds is refused before anything is allocated for it.
  std::filesystem::copy_file(dir / "audio" / "tick.wav", dir / "audio" / "cut.wav");
  std::filesystem::resize_file(dir / "audio" / "cut.wav", std::filesystem::file_size(dir / "audio" / "cut.wav") - 10);
  EXPECT_EQ(AudioClip::Load("audio/cut.wav"), nullptr);
  EXPECT_TRUE(cap.Contains("Could not load the sound audio/cut.wav: damaged (a chunk runs past the end of the file)"));
  Assets::SetDir(previous);
}

TEST_F(AudioTest, OggVorbisFilesDecodeWholeAndDamagedOnesAreNull) {
  // The shipped coin sound: mono 44.1 kHz, 0.45 s, and not silent.
  auto clip = AudioClip::Load("audio/point.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->samples(), 19845) << "every sample of the encoded sound, no padding";
  int peak = 0;
  for (int16_t v : clip->pcm()) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 20000);

  TempDir scratch("ogg");
  std::filesystem::path dir = scratch.path();
  std::filesystem::create_directories(dir / "audio");
  std::ofstream(dir / "audio" / "broken.ogg") << "OggS but not really";
  // The same stream cut inside its headers (nothing to play), and inside its last page (the
  // pages before it still play).
  std::ifstream in(Assets::Path("audio/point.ogg"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 9000u);
  std::ofstream(dir / "audio" / "cut_headers.ogg", std::ios::binary).write(bytes.data(), 4000);
  std::ofstream(dir / "audio" / "cut_tail.ogg", std::ios::binary).write(bytes.data(), 8900);
  std::string previous = Assets::Dir();
  Assets::SetDir(dir.string());
  LogCapture cap;
  EXPECT_EQ(AudioClip::Load("audio/broken.ogg"), nullptr);
  EXPECT_EQ(AudioClip::Load("audio/missing.ogg"), nullptr);
  EXPECT_TRUE(cap.ContainsFragment("Could not load the sound audio/broken.ogg"));
  EXPECT_EQ(AudioClip::Load("audio/cut_headers.ogg"), nullptr);
  auto cut = AudioClip::Load("audio/cut_tail.ogg");
  ASSERT_NE(cut, nullptr);
  EXPECT_GT(cut->samples(), 0);
  EXPECT_LT(cut->samples(), 19845) << "a cut stream keeps the whole pages it holds";
  Assets::SetDir(previous);
}
