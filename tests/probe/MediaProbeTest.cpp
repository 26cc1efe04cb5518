#include "MediaProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using sealcore::probe::ByteSource;
using sealcore::probe::MediaInfo;
using sealcore::probe::ProbeMedia;
using Buffer = std::vector<uint8_t>;

// File bytes in memory, optionally followed by a long run of zeros that is
// never stored (to stand for gigabytes of media data), then a tail. Counts
// what the probe reads.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(Buffer head, uint64_t gap = 0, Buffer tail = {})
      : head_(std::move(head)), gap_(gap), tail_(std::move(tail)) {}
  uint64_t Size() const override { return head_.size() + gap_ + tail_.size(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count && offset + done < Size()) {
      const uint64_t at = offset + done;
      if (at < head_.size()) {
        out[done] = head_[static_cast<size_t>(at)];
      } else if (at < head_.size() + gap_) {
        out[done] = 0;
      } else {
        out[done] = tail_[static_cast<size_t>(at - head_.size() - gap_)];
      }
      ++done;
    }
    bytesRead += done;
    return done;
  }
  uint64_t bytesRead = 0;

 private:
  Buffer head_;
  uint64_t gap_;
  Buffer tail_;
};

// The checkout's path is UTF-8 and may hold any letter: open it as a wide path.
Buffer ReadFixture(const std::string& name) {
  const std::filesystem::path folder(reinterpret_cast<const char8_t*>(SF_SOURCE_DIR "/tests/probe/fixtures/"));
  std::ifstream in(folder / name, std::ios::binary);
  return Buffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<MediaInfo> Probe(Buffer bytes) {
  MemorySource source(std::move(bytes));
  return ProbeMedia(source);
}

// Byte-building helpers for hand-made files.
void Put(Buffer& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
void PutBE(Buffer& b, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutLE(Buffer& b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append(Buffer& b, const Buffer& more) { b.insert(b.end(), more.begin(), more.end()); }
Buffer Append2(Buffer a, const Buffer& b) {
  Append(a, b);
  return a;
}

struct FixtureCase {
  const char* file;
  int64_t durationUs;
  int64_t toleranceUs;  // the container or codec may add a little (encoder delay, last frame)
  int32_t width, height;
};

// Videos: 2.0 s, 160 x 120; audio: 1.5 s; pictures: 160 x 120.
// MP3 at 8 kHz counts whole frames of 72 ms plus the encoder's delay.
const FixtureCase kFixtures[] = {
    {"video.mp4", 2000000, 50000, 160, 120},
    {"video-faststart.mp4", 2000000, 50000, 160, 120},
    {"video.mov", 2000000, 50000, 160, 120},
    {"video.3gp", 2000000, 50000, 160, 120},
    {"audio.m4a", 1500000, 60000, 0, 0},
    {"video.avi", 2000000, 50000, 160, 120},
    {"video.mkv", 2000000, 50000, 160, 120},
    {"video.webm", 2000000, 50000, 160, 120},
    {"video.flv", 2000000, 50000, 160, 120},
    {"video-nometa.flv", 1900000, 1000, 0, 0},
    {"video.wmv", 2000000, 50000, 160, 120},
    {"audio.wma", 1500000, 100000, 0, 0},
    {"audio-id3.mp3", 1500000, 200000, 0, 0},
    {"audio-vbr.mp3", 1500000, 200000, 0, 0},
    {"audio-cbr.mp3", 1500000, 200000, 0, 0},
    {"audio.wav", 1500000, 1000, 0, 0},
    {"audio.flac", 1500000, 1000, 0, 0},
    {"audio.ogg", 1500000, 30000, 0, 0},
    {"audio.opus", 1500000, 30000, 0, 0},
    {"video.ogv", 2000000, 110000, 160, 120},
    {"picture.png", 0, 0, 160, 120},
    {"picture.jpg", 0, 0, 160, 120},
    {"picture.gif", 0, 0, 160, 120},
    {"picture.bmp", 0, 0, 160, 120},
    {"picture.tif", 0, 0, 160, 120},
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReportsDurationAndFrameSize) {
  const FixtureCase& c = GetParam();
  const Buffer bytes = ReadFixture(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;
  const auto info = Probe(bytes);
  ASSERT_TRUE(info.has_value()) << c.file;
  EXPECT_NEAR(static_cast<double>(info->durationUs), static_cast<double>(c.durationUs),
              static_cast<double>(c.toleranceUs));
  EXPECT_EQ(info->width, c.width);
  EXPECT_EQ(info->height, c.height);
}

// A cut file (a failed copy, a download in progress) never crashes the probe:
// it is not media, or what it reports is no more than the whole file's values.
TEST_P(FixtureTest, TruncatedCopiesGiveNothingOrSaneValues) {
  const FixtureCase& c = GetParam();
  const Buffer bytes = ReadFixture(c.file);
  ASSERT_FALSE(bytes.empty());
  std::vector<size_t> lengths = {0, 1, 2, 3, 4, 7, 8, 11, 12, 16, 27, 32, 40, 64, 100, 200, 512, 1024};
  for (size_t n = 1; n < 16; ++n) lengths.push_back(bytes.size() * n / 16);
  lengths.push_back(bytes.size() - 1);
  for (size_t n : lengths) {
    if (n >= bytes.size()) continue;
    const auto info = Probe(Buffer(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n)));
    if (!info) continue;
    SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(n));
    EXPECT_GE(info->durationUs, 0);
    EXPECT_LE(info->durationUs, c.durationUs + c.toleranceUs);
    EXPECT_TRUE(info->width == 0 || info->width == c.width);
    EXPECT_TRUE(info->height == 0 || info->height == c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(kFixtures), [](const auto& param) {
  std::string name = param.param.file;
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
});

Buffer RandomBytes(uint32_t seed, size_t n) {
  Buffer b(n);
  for (auto& v : b) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  return b;
}

TEST(MediaProbe, OtherFilesAreNotMedia) {
  struct Case {
    const char* what;
    Buffer bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}});
  Buffer text;
  Put(text, "Meeting notes\r\nThe quick brown fox jumps over the lazy dog.\r\n");
  cases.push_back({"text", text});
  Buffer pdf;
  Put(pdf, "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
  cases.push_back({"PDF", pdf});
  Buffer zip;
  Put(zip, "PK\x03\x04");
  Append(zip, Buffer(60, 0));
  cases.push_back({"zip archive (office document)", zip});
  Buffer riff;
  Put(riff, "RIFF");
  PutLE(riff, 4, 4);
  Put(riff, "WEBP");
  cases.push_back({"RIFF of another kind", riff});
  Buffer id3Only;
  Put(id3Only, "ID3");
  PutBE(id3Only, 0x03000000, 4);  // version, flags, size ...
  PutBE(id3Only, 0x7F7F, 2);      // ... pointing far past the end
  cases.push_back({"ID3 tag without audio", id3Only});
  Buffer ebml;
  PutBE(ebml, 0x1A45DFA3, 4);
  PutBE(ebml, 0x87, 1);  // size 7
  PutBE(ebml, 0x4282, 2);
  PutBE(ebml, 0x84, 1);
  Put(ebml, "abcd");  // a document type of no media kind
  cases.push_back({"EBML of another document type", ebml});
  for (uint32_t seed = 1; seed <= 20; ++seed)
    cases.push_back({"random bytes", RandomBytes(seed, 64 + seed * 97)});

  for (const Case& c : cases) {
    const auto info = Probe(c.bytes);
    EXPECT_FALSE(info.has_value()) << c.what << ": " << info->durationUs << " us, " << info->width << " x "
                                   << info->height;
  }
}

// Hand-made headers, mostly malformed: each must end quickly with nothing or
// the stated result, never crash or loop.
TEST(MediaProbe, HandMadeHeaders) {
  struct Case {
    const char* what;
    Buffer bytes;
    bool media;
    int64_t durationUs;
  };
  std::vector<Case> cases;

  {  // ISO media: a 64-bit box size smaller than its own header
    Buffer b;
    PutBE(b, 16, 4);
    Put(b, "ftypisom");
    PutBE(b, 0, 4);
    PutBE(b, 1, 4);
    Put(b, "moov");
    PutBE(b, 8, 8);
    cases.push_back({"64-bit box size below the header", b, false, 0});
  }
  {  // moov holding a box of size 0 (to the end) and a mvhd with timescale 0
    Buffer b;
    PutBE(b, 16, 4);
    Put(b, "ftypisom");
    PutBE(b, 0, 4);
    PutBE(b, 8 + 8 + 32 + 8, 4);
    Put(b, "moov");
    PutBE(b, 8 + 32, 4);
    Put(b, "mvhd");
    Buffer mvhd(32, 0);
    mvhd[19] = 100;  // duration 100 in timescale 0
    Append(b, mvhd);
    PutBE(b, 0, 4);
    Put(b, "trak");
    cases.push_back({"movie header with time scale 0", b, true, 0});
  }
  {  // moov with a version-1 header: 64-bit duration far too large to scale
    Buffer b;
    PutBE(b, 16, 4);
    Put(b, "ftypisom");
    PutBE(b, 0, 4);
    PutBE(b, 8 + 8 + 32, 4);
    Put(b, "moov");
    PutBE(b, 8 + 32, 4);
    Put(b, "mvhd");
    Buffer mvhd(32, 0);
    mvhd[0] = 1;
    mvhd[23] = 1;  // time scale 1
    for (int i = 24; i < 32; ++i) mvhd[static_cast<size_t>(i)] = 0x7F;
    Append(b, mvhd);
    cases.push_back({"duration that overflows when scaled", b, true, INT64_MAX});
  }
  {  // JPEG whose image data starts before any frame header
    Buffer b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08};
    cases.push_back({"JPEG without a frame header", b, false, 0});
  }
  {  // JPEG made of fill bytes
    Buffer b = {0xFF, 0xD8};
    Append(b, Buffer(5000, 0xFF));
    cases.push_back({"JPEG of fill bytes", b, false, 0});
  }
  {  // TIFF whose directory lies past the end
    Buffer b;
    Put(b, "II");
    PutLE(b, 42, 2);
    PutLE(b, 0xFFFFFFF0u, 4);
    cases.push_back({"TIFF directory past the end", b, false, 0});
  }
  {  // PNG claiming a width of 0
    Buffer b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutBE(b, 13, 4);
    Put(b, "IHDR");
    PutBE(b, 0, 4);
    PutBE(b, 120, 4);
    Append(b, Buffer(5, 0));
    cases.push_back({"PNG of width 0", b, false, 0});
  }
  {  // AVI main header with a frame count times frame time beyond 32 bits
    Buffer b;
    Put(b, "RIFF");
    PutLE(b, 4 + 12 + 8 + 56, 4);
    Put(b, "AVI LIST");
    PutLE(b, 4 + 8 + 56, 4);
    Put(b, "hdrlavih");
    PutLE(b, 56, 4);
    Buffer avih(56, 0);
    avih[0] = avih[1] = avih[2] = avih[3] = 0xFF;        // microseconds per frame
    avih[16] = avih[17] = avih[18] = avih[19] = 0xFF;    // frames
    Append(b, avih);
    cases.push_back({"AVI frame count times frame time", b, true, INT64_MAX});
  }
  {  // ASF header object smaller than itself
    Buffer b = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    PutLE(b, 10, 8);
    Append(b, Buffer(14, 0));
    cases.push_back({"ASF header size below its minimum", b, false, 0});
  }
  {  // FLV metadata nested thousands of objects deep; no last tag to time
    Buffer body;
    PutBE(body, 2, 1);
    PutBE(body, 10, 2);
    Put(body, "onMetaData");
    for (int i = 0; i < 5000; ++i) {
      PutBE(body, 3, 1);  // object
      PutBE(body, 1, 2);
      Put(body, "x");
    }
    Buffer b;
    Put(b, "FLV");
    PutBE(b, 0x0105, 2);
    PutBE(b, 9, 4);
    PutBE(b, 0, 4);
    PutBE(b, 18, 1);
    PutBE(b, body.size(), 3);
    PutBE(b, 0, 4);
    PutBE(b, 0, 3);
    Append(b, body);
    PutBE(b, 7, 4);  // a last tag size that does not match
    cases.push_back({"FLV metadata nested too deep", b, true, 0});
  }
  {  // Ogg Opus stream whose only page has no granule position
    Buffer b;
    Put(b, "OggS");
    PutBE(b, 0, 1);
    PutBE(b, 2, 1);  // beginning of stream
    PutLE(b, ~uint64_t{0}, 8);
    PutLE(b, 1, 4);
    PutLE(b, 0, 4);
    PutLE(b, 0, 4);
    PutBE(b, 1, 1);
    PutBE(b, 19, 1);
    Put(b, "OpusHead");
    PutBE(b, 1, 1);
    PutBE(b, 1, 1);
    PutLE(b, 312, 2);
    PutLE(b, 48000, 4);
    PutLE(b, 0, 2);
    PutBE(b, 0, 1);
    cases.push_back({"Ogg without granule position", b, true, 0});
  }
  {  // MPEG-1 layer III frames (417 bytes) whose first holds a VBRI frame count
    Buffer b = {0xFF, 0xFB, 0x90, 0x64};
    b.resize(417);
    b[36] = 'V', b[37] = 'B', b[38] = 'R', b[39] = 'I';
    b[36 + 17] = 100;  // frames
    Append(b, {0xFF, 0xFB, 0x90, 0x64});
    b.resize(417 * 2);
    cases.push_back({"MP3 with a VBRI frame count", b, true, 100 * 1152 * int64_t{1000000} / 44100});
  }
  {  // MP3 frame header followed by garbage: no second frame
    Buffer b = {0xFF, 0xFB, 0x90, 0x64};
    Append(b, RandomBytes(7, 900));
    cases.push_back({"lone MPEG audio frame header", b, false, 0});
  }

  for (const Case& c : cases) {
    const auto info = Probe(c.bytes);
    EXPECT_EQ(info.has_value(), c.media) << c.what;
    if (info && c.media) {
      EXPECT_EQ(info->durationUs, c.durationUs) << c.what;
    }
  }
}

// The bytes of the box of the given type at the top level of an ISO file.
Buffer TopLevelBox(const Buffer& file, const char* type) {
  size_t pos = 0;
  while (pos + 8 <= file.size()) {
    const size_t size = (size_t{file[pos]} << 24) | (size_t{file[pos + 1]} << 16) | (size_t{file[pos + 2]} << 8) |
                        file[pos + 3];
    if (size < 8 || pos + size > file.size()) break;
    if (std::memcmp(&file[pos + 4], type, 4) == 0)
      return Buffer(file.begin() + static_cast<ptrdiff_t>(pos), file.begin() + static_cast<ptrdiff_t>(pos + size));
    pos += size;
  }
  return {};
}

// A 5 GiB movie: the media data box has a 64-bit size and the movie box
// follows it. The probe finds it by box headers alone.
TEST(MediaProbe, LargeMovieIsReadByItsHeadersOnly) {
  const Buffer fixture = ReadFixture("video.mp4");
  const Buffer ftyp = TopLevelBox(fixture, "ftyp");
  const Buffer moov = TopLevelBox(fixture, "moov");
  ASSERT_FALSE(ftyp.empty());
  ASSERT_FALSE(moov.empty());
  const uint64_t mediaBytes = 5ull << 30;
  Buffer head = ftyp;
  PutBE(head, 1, 4);
  Put(head, "mdat");
  PutBE(head, 16 + mediaBytes, 8);
  MemorySource source(head, mediaBytes, moov);
  const auto info = ProbeMedia(source);
  ASSERT_TRUE(info.has_value());
  EXPECT_NEAR(static_cast<double>(info->durationUs), 2000000, 50000);
  EXPECT_EQ(info->width, 160);
  EXPECT_EQ(info->height, 120);
  EXPECT_LT(source.bytesRead, 64u * 1024);
}

// An RF64 wave file of 6 GiB: the data size lives in the ds64 chunk.
TEST(MediaProbe, WaveBeyondFourGigabytes) {
  const uint64_t dataBytes = 6ull << 30;
  Buffer b;
  Put(b, "RF64");
  PutLE(b, 0xFFFFFFFFu, 4);
  Put(b, "WAVEds64");
  PutLE(b, 28, 4);
  PutLE(b, 4 + 36 + 24 + 8 + dataBytes, 8);
  PutLE(b, dataBytes, 8);
  PutLE(b, dataBytes, 8);
  PutLE(b, 0, 4);
  Put(b, "fmt ");
  PutLE(b, 16, 4);
  PutLE(b, 1, 2);      // PCM
  PutLE(b, 1, 2);      // mono
  PutLE(b, 8000, 4);   // samples per second
  PutLE(b, 8000, 4);   // bytes per second
  PutLE(b, 1, 2);
  PutLE(b, 8, 2);
  Put(b, "data");
  PutLE(b, 0xFFFFFFFFu, 4);
  MemorySource source(b, dataBytes);
  const auto info = ProbeMedia(source);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->durationUs, static_cast<int64_t>(dataBytes * 125));  // 8000 bytes per second
  EXPECT_LT(source.bytesRead, 64u * 1024);
}

// A live WebM: segment and cluster of unknown size, the Info and Tracks
// behind the cluster, found through the seek head.
TEST(MediaProbe, MatroskaWithUnknownSizesUsesTheSeekHead) {
  auto element = [](uint32_t id, const Buffer& data) {
    Buffer e;
    for (int shift = 24; shift >= 0; shift -= 8)
      if ((id >> shift) != 0 || shift == 0) e.push_back(static_cast<uint8_t>(id >> shift));
    PutBE(e, 0x0100000000000000ull | data.size(), 8);  // 8-byte size
    Append(e, data);
    return e;
  };
  auto uintElement = [&](uint32_t id, uint64_t v) {
    Buffer d;
    PutBE(d, v, 4);
    return element(id, d);
  };
  Buffer docType;
  Put(docType, "webm");
  const Buffer header = element(0x1A45DFA3, element(0x4282, docType));

  Buffer info;
  Append(info, uintElement(0x2AD7B1, 1000000));
  Buffer duration;
  PutBE(duration, 0x40A3880000000000ull, 8);  // 2500.0 (ms)
  Append(info, element(0x4489, duration));
  Buffer video;
  Append(video, uintElement(0xB0, 320));
  Append(video, uintElement(0xBA, 240));
  Buffer entry;
  Append(entry, uintElement(0x83, 1));
  Append(entry, element(0xE0, video));
  const Buffer tracks = element(0x1654AE6B, element(0xAE, entry));
  const Buffer infoElement = element(0x1549A966, info);

  Buffer cluster = {0x1F, 0x43, 0xB6, 0x75, 0xFF};  // unknown size (1 byte)
  Append(cluster, RandomBytes(3, 300));

  // seek head: Info and Tracks positions relative to the segment's data
  auto seek = [&](uint32_t id, uint64_t position) {
    Buffer idBytes;
    PutBE(idBytes, id, 4);
    Buffer s;
    Append(s, element(0x53AB, idBytes));
    Append(s, uintElement(0x53AC, position));
    return element(0x4DBB, s);
  };
  const size_t seekHeadSize = element(0x114D9B74, Append2(seek(0x1549A966, 0), seek(0x1654AE6B, 0))).size();
  const uint64_t infoAt = seekHeadSize + cluster.size();
  const Buffer seekHead =
      element(0x114D9B74, Append2(seek(0x1549A966, infoAt), seek(0x1654AE6B, infoAt + infoElement.size())));
  ASSERT_EQ(seekHead.size(), seekHeadSize);

  Buffer file = header;
  Append(file, {0x18, 0x53, 0x80, 0x67, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // unknown size
  Append(file, seekHead);
  Append(file, cluster);
  Append(file, infoElement);
  Append(file, tracks);
  const auto result = Probe(file);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->durationUs, 2500000);
  EXPECT_EQ(result->width, 320);
  EXPECT_EQ(result->height, 240);
}

}  // namespace
