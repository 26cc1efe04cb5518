#include "MediaProbe.h"

#include "ProbeDetail.h"

#include <cmath>
#include <limits>

namespace sealcore::probe {
namespace detail {

namespace {
// A probe reads headers only: these budgets stop any input from turning it
// into a read of the whole file or an endless series of small reads.
constexpr uint64_t kReadBudgetBytes = 64u << 20;
constexpr uint32_t kReadBudgetCalls = 200000;
}  // namespace

size_t Reader::ReadSome(uint64_t offset, uint8_t* buffer, size_t count) {
  if (offset >= size_ || count == 0) return 0;
  if (count > size_ - offset) count = static_cast<size_t>(size_ - offset);
  size_t done = 0;
  while (done < count) {
    if (calls_ >= kReadBudgetCalls || bytesRead_ >= kReadBudgetBytes) break;
    ++calls_;
    size_t got = source_.ReadAt(offset + done, buffer + done, count - done);
    if (got == 0) break;
    if (got > count - done) got = count - done;
    done += got;
    bytesRead_ += got;
  }
  return done;
}

std::vector<uint8_t> Reader::Fetch(uint64_t offset, size_t max) {
  std::vector<uint8_t> out;
  if (offset >= size_) return out;
  if (max > kMaxHeaderRead) max = kMaxHeaderRead;
  if (max > size_ - offset) max = static_cast<size_t>(size_ - offset);
  out.resize(max);
  out.resize(ReadSome(offset, out.data(), max));
  return out;
}

bool Reader::ReadExact(uint64_t offset, void* buffer, size_t count) {
  return ReadSome(offset, static_cast<uint8_t*>(buffer), count) == count;
}

int64_t MulDiv(uint64_t value, uint64_t num, uint64_t den) {
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (den == 0) return 0;
  const uint64_t q = value / den;
  const uint64_t r = value % den;
  if (num != 0 && q > kMax / num) return static_cast<int64_t>(kMax);
  uint64_t result = q * num;
  uint64_t part;
  if (r != 0 && num > std::numeric_limits<uint64_t>::max() / r) {
    // r < den, so the part is below num: a long double keeps it close enough.
    part = static_cast<uint64_t>(static_cast<long double>(r) * num / den);
  } else {
    part = r * num / den;
  }
  if (part > kMax - result) return static_cast<int64_t>(kMax);
  return static_cast<int64_t>(result + part);
}

int64_t SecondsToUs(double seconds) {
  if (!(seconds > 0)) return 0;  // NaN too
  // Anything beyond ~292,000 years is nonsense; clamp before converting.
  if (seconds >= 9.2e12) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::llround(seconds * 1e6));
}

int32_t Dimension(int64_t value) {
  return (value > 0 && value <= 65535 * 16) ? static_cast<int32_t>(value) : 0;
}

}  // namespace detail

std::optional<MediaInfo> ProbeMedia(ByteSource& source) {
  using namespace detail;
  Reader r(source);
  const std::vector<uint8_t> headBuf = r.Fetch(0, 64);
  const Bytes head(headBuf);
  if (head.Size() < 4) return std::nullopt;

  std::optional<MediaInfo> info;
  if (head.Is(0, "RIFF") || head.Is(0, "RF64")) {
    info = ProbeRiff(r);
  } else if (head.U32BE(0) == 0x1A45DFA3) {
    info = ProbeMatroska(r);
  } else if (head.Is(0, "FLV")) {
    info = ProbeFlv(r);
  } else if (head.U32LE(0) == 0x75B22630) {
    info = ProbeAsf(r);
  } else if (head.Is(0, "OggS")) {
    info = ProbeOgg(r);
  } else if (head.Is(0, "fLaC")) {
    info = ProbeFlac(r, 0);
  } else if (LooksLikeIsoMedia(head, r.Size())) {
    info = ProbeIsoMedia(r);
  } else if (head.Is(0, "ID3")) {
    // An ID3v2 tag may lead an MP3 or (rarely) a FLAC stream; skip all tags.
    uint64_t pos = 0;
    for (int tags = 0; tags < 16; ++tags) {
      const std::vector<uint8_t> tagBuf = r.Fetch(pos, 10);
      const Bytes tag(tagBuf);
      if (!tag.Is(0, "ID3") || tag.Size() < 10) break;
      uint64_t size = 0;
      for (int i = 6; i < 10; ++i) size = (size << 7) | (tag.U8(static_cast<size_t>(i)) & 0x7F);
      pos += 10 + size + ((tag.U8(5) & 0x10) ? 10 : 0);
    }
    const std::vector<uint8_t> nextBuf = r.Fetch(pos, 4);
    if (Bytes(nextBuf).Is(0, "fLaC")) {
      info = ProbeFlac(r, pos);
    } else {
      info = ProbeMpegAudio(r, pos);
    }
  } else {
    info = ProbePicture(r, head);
    if (!info) info = ProbeMpegAudio(r, 0);
  }
  if (!info) return std::nullopt;
  // Whatever a parser found, the caller gets sane values.
  if (info->durationUs < 0) info->durationUs = 0;
  info->width = Dimension(info->width);
  info->height = Dimension(info->height);
  if (info->width == 0 || info->height == 0) info->width = info->height = 0;
  return info;
}

}  // namespace sealcore::probe
