// The animated GIF picture: frames, delays and loop count as the file gives
// them, each frame shown for its delay in order, the plays the loop count
// allows, frames composed over those before, copies that animate on their
// own; and the loop value read from the file's blocks. The animated fixtures
// are the zoom library's test pictures, made by ImageMagick.
#include "GifImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "GifFormat.h"
#include "TestPaths.h"
#include "VclTestSupport.h"
#include "WindowPump.h"

using namespace vcl;
using testsupport::PumpUntil;

namespace {

// Pixel values in the form Frame().Pixel is compared with: alpha in the top byte, then red, green
// and blue.
constexpr uint32_t kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF;

std::string FixtureBytes(const std::wstring& name) {
  // Joins the fixture folder with the name and returns the file's bytes; an empty result is what
  // Load treats as a missing file.
  return vcltest::FileBytes(testsupport::WinPath(SF_LENSLAB_FIXTURES) + name);
}

// Fails without calling LoadFromMemory when the fixture could not be read, so a missing file shows
// up as the caller's ASSERT rather than as a parse result.
bool Load(TGIFImage& gif, const std::wstring& name) {
  const std::string bytes = FixtureBytes(name);
  return !bytes.empty() && gif.LoadFromMemory(bytes.data(), bytes.size());
}

// Pumps messages for a while, for what must not happen.
void PumpFor(DWORD ms) {
  // Unsigned DWORD subtraction below still gives the elapsed time if the tick count wraps around.
  const DWORD start = GetTickCount();
  // The predicate ends the pump once ms have passed; the extra second on the limit keeps
  // PumpUntil's own timeout from ending it first.
  PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

class GifImage : public ::testing::Test {
 protected:
  // Application is initialised once for the whole suite rather than once per test.
  static void SetUpTestSuite() { Application->Initialize(); }
};

TEST_F(GifImage, ReadsFramesDelaysAndLoopCountOfTheFile) {
  struct Case {
    const wchar_t* file;
    int width, height;
    std::vector<unsigned> delays;  // milliseconds
    int loops;
  };
  const Case cases[] = {
      {L"frames.gif", 30, 20, {400, 1000, 400}, 0},
      {L"twice.gif", 8, 8, {100, 100, 100}, 2},
      {L"once.gif", 8, 8, {100, 100, 100}, 1},     // no looping extension
      {L"nodelay.gif", 8, 8, {100, 100, 100}, 0},  // no delays: the stand-in
      {L"short.gif", 8, 8, {100, 20}, 0},          // 10 ms is too short, 20 ms is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.file));
    TGIFImage gif;
    ASSERT_TRUE(Load(gif, c.file));
    EXPECT_EQ(gif.GetWidth(), c.width);
    EXPECT_EQ(gif.GetHeight(), c.height);
    ASSERT_EQ(gif.FrameCount(), static_cast<int>(c.delays.size()));
    for (int i = 0; i < gif.FrameCount(); ++i) EXPECT_EQ(gif.FrameDelay(i), c.delays[static_cast<size_t>(i)]) << i;
    // LoopCount counts plays. twice.gif stores the loop value 1 and reports 2, once.gif has no
    // looping block and reports 1, and frames.gif's stored 0 stays 0 (see the GifFormat test
    // below).
    EXPECT_EQ(gif.LoopCount(), c.loops);
    EXPECT_EQ(gif.FrameIndex(), 0);
    EXPECT_EQ(gif.Frame().Pixel(1, 1), kRed) << "the first frame";
    EXPECT_FALSE(gif.Animating()) << "off until switched on";
  }
  // A still GIF is one frame that never advances.
  TGIFImage still;
  ASSERT_TRUE(Load(still, L"quad.gif"));
  EXPECT_EQ(still.FrameCount(), 1);
  // Asking for animation is accepted, but with a single frame Animating stays false.
  still.Animate = true;
  EXPECT_FALSE(still.Animating());
}

TEST_F(GifImage, EachFrameStaysForItsDelayInOrder) {
  struct Case {
    const wchar_t* file;
    int speed;
    int changes;  // how many to watch
  };
  const Case cases[] = {
      {L"frames.gif", 100, 4},
      {L"nodelay.gif", 100, 5},
      {L"nodelay.gif", 50, 3},  // half the pace: twice the delay
      {L"short.gif", 100, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.file) + " at " + std::to_string(c.speed));
    TGIFImage gif;
    ASSERT_TRUE(Load(gif, c.file));
    std::vector<int> shown;
    std::vector<DWORD> at;
    // Records the index and the time of each frame change. Switching on raises no entry for frame
    // 0, so the expected order below starts at frame 1.
    gif.OnChange = [&](TObject*) {
      shown.push_back(gif.FrameIndex());
      at.push_back(GetTickCount());
    };
    gif.AnimationSpeed = c.speed;
    const DWORD start = GetTickCount();
    gif.Animate = true;
    ASSERT_TRUE(gif.Animating());
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(shown.size()) >= c.changes; }, 20000));
    gif.Animate = false;
    for (int k = 0; k < c.changes; ++k) {
      // For example, frames.gif has 3 frames and 4 changes are watched, so the expected indexes
      // are 1, 2, 0, 1, wrapping after the last frame.
      EXPECT_EQ(shown[static_cast<size_t>(k)], (k + 1) % gif.FrameCount()) << "change " << k;
      // The frame before stayed at least its delay (a timer never fires
      // early by more than its tick; a slow machine only makes it later).
      const int before = k % gif.FrameCount();
      // For change 0 the time is measured from switching on, since no earlier change exists.
      const DWORD stayed = at[static_cast<size_t>(k)] - (k == 0 ? start : at[static_cast<size_t>(k) - 1]);
      // Delays are scaled by 100/speed. For nodelay.gif at speed 50 that is 100 * 100 / 50 = 200
      // ms per frame, and 20 ms of slack is allowed.
      EXPECT_GE(stayed + 20, gif.FrameDelay(before) * 100 / static_cast<unsigned>(c.speed)) << "change " << k;
    }
  }
}

TEST_F(GifImage, PlaysAsOftenAsTheLoopCountSaysAndStaysOnTheLastFrame) {
  struct Case {
    const wchar_t* file;
    std::vector<int> order;
  };
  const Case cases[] = {
      {L"twice.gif", {1, 2, 0, 1, 2}},
      {L"once.gif", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.file));
    TGIFImage gif;
    ASSERT_TRUE(Load(gif, c.file));
    std::vector<int> shown;
    gif.OnChange = [&](TObject*) { shown.push_back(gif.FrameIndex()); };
    gif.Animate = true;
    // Animating turns false by itself once the plays the loop count allows are done; the 20 s
    // limit only stops a hung test.
    ASSERT_TRUE(PumpUntil([&] { return !gif.Animating(); }, 20000));
    // twice.gif's two plays of three frames give five changes, because the first frame of the
    // first play is shown without one.
    EXPECT_EQ(shown, c.order);
    // A further 400 ms, several times the fixtures' 100 ms delay, must bring no change.
    PumpFor(400);
    EXPECT_EQ(shown, c.order) << "nothing after the last play";
    EXPECT_EQ(gif.FrameIndex(), 2);
    EXPECT_EQ(gif.Frame().Pixel(4, 4), kBlue);
    EXPECT_TRUE(gif.Animate) << "the setting stays; the plays are over";
    // Switched on again, it goes on to the first frame and plays as often
    // once more.
    shown.clear();
    // Animate stays true after the plays end (checked above), so it is switched off first; the
    // change back to true starts the new round.
    gif.Animate = false;
    gif.Animate = true;
    ASSERT_TRUE(PumpUntil([&] { return !gif.Animating(); }, 20000));
    // The new round first changes from the last frame to frame 0, then repeats the first round's
    // order.
    std::vector<int> again = {0};
    again.insert(again.end(), c.order.begin(), c.order.end());
    EXPECT_EQ(shown, again);
  }
}

TEST_F(GifImage, AFrameOfAPatchIsComposedOverTheFrameBefore) {
  TGIFImage gif;
  ASSERT_TRUE(Load(gif, L"partial.gif"));
  ASSERT_EQ(gif.FrameCount(), 2);
  gif.Animate = true;
  ASSERT_TRUE(PumpUntil([&] { return gif.FrameIndex() == 1; }, 20000));
  // Pixel (1,1) lies outside the second frame's patch and (7,7) inside it.
  EXPECT_EQ(gif.Frame().Pixel(1, 1), kRed) << "outside the patch: the first frame";
  EXPECT_EQ(gif.Frame().Pixel(7, 7), kBlue) << "the patch";
  ASSERT_TRUE(PumpUntil([&] { return gif.FrameIndex() == 0; }, 20000));
  // Returning to frame 0 draws the whole first frame again, so the patch from frame 1 does not
  // remain.
  EXPECT_EQ(gif.Frame().Pixel(7, 7), kRed) << "back at the start, whole again";
}

TEST_F(GifImage, ACopyInAPictureAnimatesOnItsOwnAndStopsWhenFreed) {
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  {
    TGIFImage gif;
    ASSERT_TRUE(Load(gif, L"nodelay.gif"));
    gif.AnimationSpeed = 100;
    gif.Animate = true;
    // The picture keeps its own copy with the animation state; the copy lives on when the original
    // ends at the closing brace.
    picture.SetGraphic(&gif);
  }  // the original goes; the picture's copy goes on
  auto* copy = dynamic_cast<TGIFImage*>(picture.GetGraphic());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Animating());
  EXPECT_EQ(copy->FrameCount(), 3);
  const int before = changes;
  // Each frame change of the copy reaches the picture's OnChange; two changes show that it runs on
  // after the original is gone.
  ASSERT_TRUE(PumpUntil([&] { return changes >= before + 2; }, 20000)) << "the holder hears each frame";
  // Clear frees the copy, after which 400 ms of pumping must bring no further change.
  picture.Clear();
  const int cleared = changes;
  PumpFor(400);
  EXPECT_EQ(changes, cleared);
}

TEST_F(GifImage, WhatIsNoGifIsRefused) {
  const std::string notes = "This is a text file, not a picture.\n";
  const std::string header = "GIF89a";
  // Three inputs: plain text, a header with nothing after it, and no bytes at all. Each must fail
  // and leave the image empty, with no frames and no animation.
  for (const std::string& bytes : {notes, header, std::string()}) {
    TGIFImage gif;
    EXPECT_FALSE(gif.LoadFromMemory(bytes.data(), bytes.size()));
    EXPECT_TRUE(gif.Empty());
    EXPECT_EQ(gif.FrameCount(), 0);
    gif.Animate = true;
    EXPECT_FALSE(gif.Animating());
  }
  // Loading another picture replaces one that was read.
  TGIFImage gif;
  ASSERT_TRUE(Load(gif, L"frames.gif"));
  // A failed load on an image that held frames.gif empties it rather than keeping the old frames.
  EXPECT_FALSE(gif.LoadFromMemory(notes.data(), notes.size()));
  EXPECT_TRUE(gif.Empty());
  TGIFImage fromFile;
  // A missing file is reported by an exception from LoadFromFile, not by a false return as with
  // LoadFromMemory.
  EXPECT_THROW(fromFile.LoadFromFile(vcltest::TmpPath(L"gif-no-such-picture.gif")), std::runtime_error);
}

// GIF bytes: the header, a 2 x 2 screen (with a two-colour table when
// asked), then `blocks`.
std::string Gif(const std::string& blocks, bool colourTable = false) {
  std::string s = "GIF89a";
  // Screen width, then height, each 16-bit little-endian, so 2 and 2.
  s += std::string("\x02\x00\x02\x00", 4);
  // The top bit of the packed field announces a global colour table; size bits of 0 mean 2 entries
  // of 3 bytes, hence the 6 bytes below.
  s += colourTable ? '\x80' : '\x00';
  // Background colour index and pixel aspect ratio, both 0.
  s += std::string(2, '\0');
  if (colourTable) s += std::string("\xFF\x00\x00\x00\x00\xFF", 6);
  return s + blocks;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  // Each int is cut to one byte, so only values 0 to 255 come through unchanged.
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string Looping(const std::string& id, int value) {
  // Application extension: introducer, label and an 11-byte identifier, then a 3-byte sub-block of
  // id 1 holding the value little-endian, then a 0 terminator. 65535 becomes 0xFF, 0xFF and 5
  // becomes 5, 0. The block is 19 bytes in all.
  return Bytes({0x21, 0xFF, 11}) + id + Bytes({3, 1, value & 0xFF, value >> 8, 0});
}

// A 2 x 2 picture whose one data sub-block holds `data`.
std::string Picture(const std::string& data = Bytes({0x44, 0x01})) {
  // Image descriptor: separator 0x2C, left and top 0, width and height 2, and a packed byte of 0
  // (no local table). Then come the LZW minimum code size 2, one data sub-block of data.size()
  // bytes and the 0 terminator.
  return Bytes({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, static_cast<int>(data.size())}) + data + Bytes({0});
}

TEST(GifFormat, LoopValueIsReadFromTheFilesBlocksOnly) {
  const std::string trailer = ";";
  struct Case {
    const char* what;
    std::string bytes;
    int32_t want;
  };
  // Looping makes 19 bytes, so in "inside a comment" the comment's 19-byte sub-block swallows the
  // whole looping block, and the 0 after it ends the comment; "inside picture data" carries the
  // same 19 bytes as image data. In "another sub-block first", a 5-byte sub-block of id 2 comes
  // before the loop sub-block, whose value 6 is read. A value counts only when it stands as a
  // block of its own before the trailer.
  const Case cases[] = {
      {"none", Gif(Picture() + trailer), -1},
      {"without end, before the picture", Gif(Looping("NETSCAPE2.0", 0) + Picture() + trailer), 0},
      {"after a colour table", Gif(Looping("NETSCAPE2.0", 4) + Picture() + trailer, true), 4},
      {"after the first picture", Gif(Picture() + Looping("NETSCAPE2.0", 5) + Picture() + trailer), 5},
      {"the other name", Gif(Looping("ANIMEXTS1.0", 3) + Picture() + trailer), 3},
      {"largest", Gif(Looping("NETSCAPE2.0", 65535) + Picture() + trailer), 65535},
      {"the first of two", Gif(Looping("NETSCAPE2.0", 7) + Looping("NETSCAPE2.0", 9) + trailer), 7},
      {"another sub-block first",
       Gif(Bytes({0x21, 0xFF, 11}) + "NETSCAPE2.0" + Bytes({5, 2, 0, 0, 1, 0, 3, 1, 6, 0, 0}) + trailer), 6},
      {"another application", Gif(Looping("XMP DataXMP", 2) + Picture() + trailer), -1},
      {"inside a comment", Gif(Bytes({0x21, 0xFE, 19}) + Looping("NETSCAPE2.0", 2) + Bytes({0}) + trailer), -1},
      {"inside picture data", Gif(Picture(Looping("NETSCAPE2.0", 2)) + trailer), -1},
      {"after the trailer", Gif(Picture() + trailer + Looping("NETSCAPE2.0", 2)), -1},
      {"cut inside the block", Gif(Bytes({0x21, 0xFF, 11}) + "NETSCAPE2.0" + Bytes({3, 1, 2})), -1},
      {"a sub-block longer than the file", Gif(Bytes({0x21, 0xFE, 200, 1, 2}) + Looping("NETSCAPE2.0", 2)), -1},
      {"a picture cut in its descriptor", Gif(Bytes({0x2C, 0, 0})), -1},
      {"no GIF", "\x89PNG\r\n\x1a\n" + Looping("NETSCAPE2.0", 2), -1},
      {"empty", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GifLoopValue(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.want) << c.what;
  }
  // A null pointer with zero length gives -1 like empty input.
  EXPECT_EQ(GifLoopValue(nullptr, 0), -1);

  struct FileCase {
    const wchar_t* file;
    int32_t want;
  };
  for (const FileCase& c : {FileCase{L"frames.gif", 0}, FileCase{L"twice.gif", 1}, FileCase{L"once.gif", -1}}) {
    const std::string bytes = FixtureBytes(c.file);
    // An empty read would give -1 and match once.gif by accident, so an unreadable fixture fails
    // here first.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GifLoopValue(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), c.want) << WideToUtf8(c.file);
  }
}

}  // namespace
