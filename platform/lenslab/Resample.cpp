#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace lenslab {
namespace {

// For each output index, the run of input indices it reads and their weights
// (summing to 1), stored with a fixed stride of `most` entries.
struct Taps {
  int most = 0;
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weight;
};

Taps MakeTaps(int in, int out) {
  Taps t;
  t.first.resize(out);
  t.count.resize(out);
  const double scale = static_cast<double>(in) / out;  // input pixels per output pixel
  if (out <= in) {
    // Area averaging: output pixel o covers [o * scale, (o + 1) * scale).
    t.most = static_cast<int>(std::ceil(scale)) + 1;
    t.weight.assign(static_cast<size_t>(out) * t.most, 0.0f);
    for (int o = 0; o < out; ++o) {
      const double a = o * scale, b = std::min<double>(in, (o + 1) * scale);
      const int first = std::min(in - 1, static_cast<int>(std::floor(a)));
      int n = 0;
      for (int i = first; i < in && i < b && n < t.most; ++i, ++n) {
        const double lo = std::max<double>(a, i), hi = std::min<double>(b, i + 1);
        t.weight[static_cast<size_t>(o) * t.most + n] = static_cast<float>((hi - lo) / scale);
      }
      t.first[o] = first;
      t.count[o] = std::max(1, n);
      if (n == 0) t.weight[static_cast<size_t>(o) * t.most] = 1.0f;
    }
  } else {
    // Bilinear between the two nearest pixel centres.
    t.most = 2;
    t.weight.assign(static_cast<size_t>(out) * 2, 0.0f);
    for (int o = 0; o < out; ++o) {
      const double pos = std::clamp((o + 0.5) * scale - 0.5, 0.0, static_cast<double>(in - 1));
      const int i = std::min(in - 2 < 0 ? 0 : in - 2, static_cast<int>(pos));
      const double frac = in == 1 ? 0.0 : pos - i;
      t.first[o] = i;
      t.count[o] = in == 1 ? 1 : 2;
      t.weight[static_cast<size_t>(o) * 2] = static_cast<float>(1.0 - frac);
      t.weight[static_cast<size_t>(o) * 2 + 1] = static_cast<float>(frac);
    }
  }
  return t;
}

// One input row scaled across into alpha-weighted sums (B*A, G*A, R*A, A).
void ScaleRow(const uint8_t* row, const Taps& t, int dw, float* out) {
  for (int o = 0; o < dw; ++o) {
    const uint8_t* p = row + static_cast<size_t>(t.first[o]) * 4;
    const float* w = &t.weight[static_cast<size_t>(o) * t.most];
    float b = 0, g = 0, r = 0, a = 0;
    for (int k = 0, n = t.count[o]; k < n; ++k, p += 4) {
      const float wa = w[k] * p[3];
      b += wa * p[0];
      g += wa * p[1];
      r += wa * p[2];
      a += wa;
    }
    out[o * 4 + 0] = b;
    out[o * 4 + 1] = g;
    out[o * 4 + 2] = r;
    out[o * 4 + 3] = a;
  }
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

constexpr uint64_t kMaxBands = 8;
constexpr uint64_t kWorkPerBand = 1u << 18;  // pixels below which a thread costs more than it saves

// A band's work rows: a ring of scaled input rows (an output row reads at
// most `down.most` consecutive input rows, and the rows only move forward),
// which input row each slot holds, and the sums of one output row.
struct BandRows {
  BandRows(int ringRows, int dw)
      : ring(static_cast<size_t>(ringRows) * dw * 4), held(static_cast<size_t>(ringRows), -1),
        sum(static_cast<size_t>(dw) * 4) {}
  std::vector<float> ring;
  std::vector<int> held;
  std::vector<float> sum;
};

void ScaleBand(const uint8_t* src, int sw, const Taps& across, const Taps& down, uint8_t* dst, int dw, int y0,
               int y1, BandRows& rows) {
  const int ringRows = down.most;
  for (int y = y0; y < y1; ++y) {
    std::fill(rows.sum.begin(), rows.sum.end(), 0.0f);
    const float* w = &down.weight[static_cast<size_t>(y) * down.most];
    for (int k = 0; k < down.count[y]; ++k) {
      const int sy = down.first[y] + k;
      const int slot = sy % ringRows;
      float* scaled = &rows.ring[static_cast<size_t>(slot) * dw * 4];
      if (rows.held[slot] != sy) {
        ScaleRow(src + static_cast<size_t>(sy) * sw * 4, across, dw, scaled);
        rows.held[slot] = sy;
      }
      const float wk = w[k];
      float* sum = rows.sum.data();
      for (size_t i = 0, n = rows.sum.size(); i < n; ++i) sum[i] += wk * scaled[i];
    }
    uint8_t* out = dst + static_cast<size_t>(y) * dw * 4;
    for (int x = 0; x < dw; ++x) {
      const float a = rows.sum[x * 4 + 3];
      if (a <= 0.0f) {
        std::memset(out + x * 4, 0, 4);
        continue;
      }
      const float inv = 1.0f / a;
      for (int c = 0; c < 3; ++c) out[x * 4 + c] = ToByte(rows.sum[x * 4 + c] * inv);
      out[x * 4 + 3] = ToByte(a);
    }
  }
}

}  // namespace

int ScaledSide(int side, double factor) {
  const double v = std::floor(side * factor + 0.5);
  return v < 1 ? 1 : static_cast<int>(v);
}

void ScalePixels(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
  if (sw == dw && sh == dh) {
    std::memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
    return;
  }
  const Taps across = MakeTaps(sw, dw), down = MakeTaps(sh, dh);
  // Bands of output rows on their own threads, each with its own work rows,
  // all allocated here so that a thread never fails.
  const unsigned cores = std::thread::hardware_concurrency();
  const uint64_t work = static_cast<uint64_t>(dw) * dh + static_cast<uint64_t>(sw) * sh;
  const int bands = static_cast<int>(std::clamp<uint64_t>(std::min<uint64_t>(cores, kMaxBands), 1,
                                                         std::max<uint64_t>(1, work / kWorkPerBand)));
  std::vector<BandRows> rows;
  for (int i = 0; i < bands && i < dh; ++i) rows.emplace_back(down.most, dw);
  const int n = static_cast<int>(rows.size());
  auto run = [&](int i) {
    ScaleBand(src, sw, across, down, dst, dw, dh * i / n, dh * (i + 1) / n, rows[static_cast<size_t>(i)]);
  };
  std::vector<std::thread> threads;
  int started = 1;
  try {
    for (; started < n; ++started) threads.emplace_back(run, started);
  } catch (const std::system_error&) {
    // Fewer threads than planned: the rest of the bands run here.
  }
  run(0);
  for (int i = started; i < n; ++i) run(i);
  for (auto& t : threads) t.join();
}

void TurnQuarters(const uint8_t* src, int sw, int sh, int angle, uint8_t* dst) {
  const auto* s = reinterpret_cast<const uint32_t*>(src);
  auto* d = reinterpret_cast<uint32_t*>(dst);
  const size_t w = static_cast<size_t>(sw), h = static_cast<size_t>(sh);
  // Quarter turns go in tiles, so that both sides stay in the cache.
  constexpr size_t kTile = 64;
  auto tiles = [&](auto&& place) {
    for (size_t ty = 0; ty < h; ty += kTile)
      for (size_t tx = 0; tx < w; tx += kTile)
        for (size_t y = ty, ye = std::min(h, ty + kTile); y < ye; ++y)
          for (size_t x = tx, xe = std::min(w, tx + kTile); x < xe; ++x) place(x, y);
  };
  switch (((angle % 360) + 360) % 360) {
    case 90:  // clockwise: row y becomes column h - 1 - y
      tiles([&](size_t x, size_t y) { d[x * h + (h - 1 - y)] = s[y * w + x]; });
      break;
    case 180:
      for (size_t i = 0, n = w * h; i < n; ++i) d[n - 1 - i] = s[i];
      break;
    case 270:  // row y becomes column y, read upwards
      tiles([&](size_t x, size_t y) { d[(w - 1 - x) * h + y] = s[y * w + x]; });
      break;
    default:
      std::memcpy(dst, src, w * h * 4);
      break;
  }
}

}  // namespace lenslab
