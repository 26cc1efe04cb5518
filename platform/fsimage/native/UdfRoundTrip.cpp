// Native round trip of the UDF writer: random trees of directories and files
// (Unicode and long names, empty files, sizes around block edges), laid out,
// written with reads of random sizes, then extracted by 7-Zip and compared
// with the source tree byte for byte. Built with clang by tools/udf-roundtrip.
//   UdfRoundTrip WORKDIR ITERATIONS SEED
#include "../UdfImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each UTF-16 unit is encoded on its own as one to three UTF-8 bytes; surrogate pairs are not
// joined, which suffices because kAlphabet holds only units below 0xD800.
std::string ToUtf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
    else { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
  }
  return out;
}

// Content that is cheap to make again at any offset.
uint8_t ByteAt(uint64_t seed, uint64_t offset) {
  // Mixes the seed with the index of the 8-byte word holding `offset`, then takes byte offset % 8
  // of that word, so offsets 0 to 7 share one mixed word and any byte can be made again without
  // the ones before it.
  uint64_t x = (seed * 0x9E3779B97F4A7C15ull) ^ (offset / 8 * 0xBF58476D1CE4E5B9ull);
  x ^= x >> 31; x *= 0x94D049BB133111EBull; x ^= x >> 29;
  return uint8_t(x >> (8 * (offset % 8)));
}

class PatternSource : public udf::FileSource {
 public:
  explicit PatternSource(uint64_t seed) : m_seed(seed) {}
  // Every byte comes from ByteAt, so the image's reads and WriteSource's host copy agree at any
  // offset and in any piece size.
  bool Read(uint64_t offset, void* buffer, uint32_t size) override {
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < size; ++i) out[i] = ByteAt(m_seed, offset + i);
    return true;
  }
 private:
  uint64_t m_seed;
};

const char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-.()"
                             u"\u00e9\u00df\u00c5\u00fc\u03b1\u03a9\u0436\u042f\u4e2d\u6587\u65e5\u00a9";

std::u16string RandomName(std::mt19937_64& rng) {
  // The minus one drops the literal's terminating null unit.
  const size_t alphabet = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
  std::u16string name;
  // Longest names: 254 8-bit or 127 16-bit units, the most a file identifier
  // holds; their UTF-8 form must also fit the host's 255 bytes.
  const int kind = int(rng() % 10);
  // Kind 0 (1 in 10) gives 254 units, kind 1 gives 127, the rest 1 to 20.
  const size_t length = kind == 0 ? 254 : kind == 1 ? 127 : 1 + rng() % 20;
  while (name.size() < length) {
    char16_t c = kAlphabet[rng() % alphabet];
    // Only ASCII keeps a 254-unit name in 8-bit form: 254 bytes plus the compression byte is 255.
    if (kind == 0 && c > 0x7F) continue;
    // Units below 0x800 take at most two UTF-8 bytes, so 127 of them fit the host's 255 bytes (at
    // most 254).
    if (kind == 1 && c >= 0x800) continue;
    name.push_back(c);
  }
  // One unit above 0xFF forces the 16-bit form, 1 + 127 * 2 = 255 bytes; U+0436 is two UTF-8
  // bytes, so the host limit still holds.
  if (kind == 1) name[rng() % length] = u'\u0436';
  // Windows names end neither in a blank nor a dot; keep the trees portable.
  if (name.back() == u' ' || name.back() == u'.') name.back() = u'x';
  return name;
}

uint64_t RandomSize(std::mt19937_64& rng) {
  switch (rng() % 8) {
    case 0: return 0;
    // For k = 1 the three results are 2047, 2048 and 2049: rng() % 3 - 1 wraps to the largest
    // value for -1, and the addition wraps back.
    case 1: return 2048 * (1 + rng() % 4) + (rng() % 3) - 1;  // around block edges
    case 2: return 1 + rng() % 100;
    // Up to 3 MiB minus one byte, enough to span many blocks.
    case 3: return rng() % (3 << 20);
    default: return rng() % 40000;
  }
}

// Writes the host copy in 64 KiB pieces with the same seed as the image's source, so diff can
// compare the two trees.
bool WriteSource(const std::string& path, uint64_t seed, uint64_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<uint8_t> buf(1 << 16);
  for (uint64_t at = 0; at < size;) {
    const size_t n = size_t(std::min<uint64_t>(buf.size(), size - at));
    PatternSource(seed).Read(at, buf.data(), uint32_t(n));
    fwrite(buf.data(), 1, n, f);
    at += n;
  }
  return fclose(f) == 0;
}

int Run(const std::string& cmd) {
  const int rc = system(cmd.c_str());
  // A command killed by a signal counts as a failure with status 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 1;
}

bool OneTree(const std::string& work, uint64_t seed) {
  std::mt19937_64 rng(seed);
  const std::string src = work + "/src", out = work + "/out", iso = work + "/image.iso";
  // Each tree starts from an empty work directory.
  Run("rm -rf '" + work + "' && mkdir -p '" + src + "'");
  udf::ImageBuilder builder;
  udf::Timestamp t;
  t.year = 2026; t.month = 12; t.day = 16; t.hour = 23; t.minute = 30;
  // Only added directories are listed, the root as the empty path, so every chosen parent exists
  // in both trees.
  std::vector<std::u16string> dirs{u""};
  const int entries = int(rng() % 60);
  for (int i = 0; i < entries; ++i) {
    const std::u16string& parent = dirs[rng() % dirs.size()];
    const std::u16string path = parent.empty() ? RandomName(rng) : parent + u"/" + RandomName(rng);
    if (rng() % 4 == 0) {
      const udf::AddResult r = builder.AddDirectory(path, t);
      // Random names collide (the builder ignores case); the entry is skipped and nothing is made
      // on the host.
      if (r == udf::AddResult::DuplicateName) continue;
      if (r != udf::AddResult::Ok) { fprintf(stderr, "AddDirectory failed %d\n", int(r)); return false; }
      dirs.push_back(path);
      mkdir((src + "/" + ToUtf8(path)).c_str(), 0755);
    } else {
      const uint64_t size = RandomSize(rng), fileSeed = rng();
      const udf::AddResult r = builder.AddFile(path, size, t, std::make_shared<PatternSource>(fileSeed));
      if (r == udf::AddResult::DuplicateName) continue;
      if (r != udf::AddResult::Ok) { fprintf(stderr, "AddFile failed %d\n", int(r)); return false; }
      if (!WriteSource(src + "/" + ToUtf8(path), fileSeed, size)) { perror("source"); return false; }
    }
  }
  auto reader = builder.CreateReader(u"20261216_233000", t);
  // The builder's running count and the fixed layout must agree.
  if (reader->Blocks() != builder.BlockCount()) {
    fprintf(stderr, "layout has %llu blocks, the builder counted %llu\n",
            (unsigned long long)reader->Blocks(), (unsigned long long)builder.BlockCount());
    return false;
  }
  // Reads of random sizes at running offsets, as a caller's copy loop would.
  FILE* f = fopen(iso.c_str(), "wb");
  std::vector<uint8_t> buf(1 << 17);
  for (uint64_t at = 0; at < reader->Size();) {
    // Each piece is 1 byte to 128 KiB, cut to what is left of the image.
    const size_t n = size_t(std::min<uint64_t>(1 + rng() % buf.size(), reader->Size() - at));
    if (!reader->Read(at, buf.data(), n)) { fprintf(stderr, "image read failed\n"); return false; }
    fwrite(buf.data(), 1, n, f);
    at += n;
  }
  fclose(f);
  if (Run("7zz x -tUdf -y -bso0 -bsp0 -o'" + out + "' '" + iso + "'") != 0) return false;
  // An empty tree extracts nothing, so `out` is made for diff to compare; an existing directory is
  // left as it is.
  mkdir(out.c_str(), 0755);
  if (Run("diff -r '" + src + "' '" + out + "'") != 0) return false;
  // udfinfo's output is kept in a file and shown only when it fails.
  if (Run("udfinfo '" + iso + "' > '" + work + "/udfinfo.txt' 2>&1") != 0) {
    Run("cat '" + work + "/udfinfo.txt'");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) { fprintf(stderr, "usage: UdfRoundTrip WORKDIR ITERATIONS SEED\n"); return 2; }
  const std::string work = argv[1];
  const int iterations = atoi(argv[2]);
  const uint64_t seed = strtoull(argv[3], nullptr, 10);
  int passed = 0, failed = 0;
  for (int i = 0; i < iterations; ++i) {
    // Tree i uses seed + i, so a failing tree can be made again from the printed seed; the loop
    // stops at the first failure.
    if (OneTree(work + "/tree", seed + uint64_t(i))) ++passed;
    else { ++failed; fprintf(stderr, "tree with seed %llu failed (kept in %s/tree)\n", (unsigned long long)(seed + i), work.c_str()); break; }
  }
  // The last tree is removed only after all trees pass and UDF_KEEP is not set.
  if (failed == 0 && !getenv("UDF_KEEP")) system(("rm -rf '" + work + "/tree'").c_str());
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
