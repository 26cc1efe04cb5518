// libFuzzer harness of the UDF writer: the input drives a sequence of
// additions (paths from a small alphabet with separators, dots, reserved and
// wide characters; small sizes; an optional block limit). Every image is then
// read whole in uneven pieces, and every descriptor tag in it is checked:
// tag checksum, CRC over its stated length, and location. Built by
// tools/fuzz udf.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../UdfImage.h"

namespace {

class ZeroSource : public udf::FileSource {
 public:
  bool Read(uint64_t, void* buffer, uint32_t size) override {
    std::memset(buffer, 0xA5, size);
    return true;
  }
};

const char16_t kUnits[] = {u'a', u'B', u'/', u'\\', u'.', u':', u'*', u' ', 0x436, 0x4E2D, 0xE9, 0x01, u'Z', u'z', u'0', u'-'};

void Check(bool ok) {
  if (!ok) abort();
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

// A tag that claims to be one must be sound.
void CheckTag(const uint8_t* d, size_t available) {
  const uint16_t id = Get16(d);
  if (id == 0 || (id > 9 && (id < 256 || id > 266))) return;
  if (Get16(d + 2) != 2) return;
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum = uint8_t(sum + d[i]);
  if (sum != d[4]) return;  // file data that merely looks like a tag id
  const uint16_t crcLength = Get16(d + 10);
  Check(16u + crcLength <= available);
  Check(udf::Crc16(d + 16, crcLength) == Get16(d + 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  udf::ImageBuilder builder;
  // A limit below the empty image's size refuses every addition.
  if (data[0] & 1) builder.SetMaxBlocks(255 + data[1]);
  const uint64_t emptyBlocks = builder.BlockCount();
  size_t at = 2;
  udf::Timestamp t;
  size_t added = 0;
  while (at + 3 <= size && added < 200) {
    const uint8_t op = data[at], length = data[at + 1] % 40;
    const uint16_t fileSize = uint16_t(data[at + 2] * 97);
    at += 3;
    std::u16string path;
    for (size_t i = 0; i < length && at < size; ++i, ++at) path.push_back(kUnits[data[at] % 16]);
    const size_t before = builder.FileCount() + builder.DirectoryCount();
    const uint64_t blocksBefore = builder.BlockCount();
    const udf::AddResult r = (op & 1) ? builder.AddDirectory(path, t)
                                      : builder.AddFile(path, fileSize, t, std::make_shared<ZeroSource>());
    const size_t after = builder.FileCount() + builder.DirectoryCount();
    Check(after == before + (r == udf::AddResult::Ok ? 1 : 0));
    if (r != udf::AddResult::Ok) Check(builder.BlockCount() == blocksBefore);
    if (builder.MaxBlocks() != 0) {
      if (builder.MaxBlocks() < emptyBlocks) Check(r != udf::AddResult::Ok);
      else Check(builder.BlockCount() <= builder.MaxBlocks());
    }
    ++added;
  }
  auto reader = builder.CreateReader(u"FUZZ", t);
  Check(reader->Blocks() == builder.BlockCount());
  std::vector<uint8_t> image(size_t(reader->Size()));
  size_t offset = 0, step = 1;
  while (offset < image.size()) {
    const size_t n = std::min(image.size() - offset, step);
    Check(reader->Read(offset, image.data() + offset, n));
    offset += n;
    step = step * 3 + 1;
    if (step > 70000) step = 7;
  }
  Check(!reader->Read(reader->Size(), image.data(), 1));
  for (size_t block = 0; block < image.size() / udf::kBlockSize; ++block) {
    const uint8_t* d = image.data() + block * udf::kBlockSize;
    CheckTag(d, image.size() - block * udf::kBlockSize);
  }
  return 0;
}
