// Streaming the music: a looping read runs from the last sample of the track straight on to the
// first, sample for sample what the whole decode holds.
#include "engine/audio/audio_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace engine::audio_detail {
namespace {

TEST(VorbisReaderTest, ALoopingReadIsTheWholeDecodeOverAndOverWithoutAGap) {
  for (const char* name : {"audio/music_menu.ogg", "audio/music_game.ogg"}) {
    SCOPED_TRACE(name);
    std::string error;
    VorbisReader whole;
    ASSERT_TRUE(whole.Open(Assets::Path(name), error)) << error;
    const std::vector<int16_t> pcm = whole.ReadAll();
    ASSERT_FALSE(whole.failed()) << whole.error();
    const size_t channels = static_cast<size_t>(whole.channels());
    const size_t total = pcm.size() / channels;
    ASSERT_EQ(static_cast<int64_t>(total), whole.totalFrames()) << "the headers give the decoded length";

    // Quarter-second reads, as a source streams, through the loop point twice.
    VorbisReader stream;
    ASSERT_TRUE(stream.Open(Assets::Path(name), error)) << error;
    const size_t piece = static_cast<size_t>(stream.frequency()) / 4;
    std::vector<int16_t> buf(piece * channels);
    size_t at = 0, mismatches = 0, firstMismatch = 0;
    while (at < 2 * total + piece) {
      const size_t got = stream.Read(buf.data(), piece, true);
      ASSERT_EQ(got, piece) << "a looping read is always full, at frame " << at;
      for (size_t i = 0; i < got * channels; ++i) {
        const size_t want = ((at * channels + i) % (total * channels));
        if (buf[i] != pcm[want] && mismatches++ == 0) firstMismatch = at + i / channels;
      }
      at += got;
    }
    EXPECT_EQ(mismatches, 0u) << "first differing frame " << firstMismatch << " of a track of " << total;

    // Without looping the read ends with the track.
    ASSERT_TRUE(stream.Rewind());
    size_t read = 0;
    while (size_t got = stream.Read(buf.data(), piece, false)) read += got;
    EXPECT_EQ(read, total);
  }
}

}  // namespace
}  // namespace engine::audio_detail
