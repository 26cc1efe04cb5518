#include "PlayerEngine.h"

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "VideoSurface.h"
#include "YuvConvert.h"

namespace player {

namespace {

constexpr DWORD kVideo = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
constexpr DWORD kAudio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
// Audio is decoded this far ahead of the clock so the device never runs dry.
constexpr int64_t kAudioLeadUs = 300000;
// A frame more than this late is dropped, unless nothing was drawn for a while.
constexpr int64_t kNeverStarveUs = 250000;
// The longest the playback thread sleeps while playing.
constexpr int64_t kMaxSleepUs = 10000;

template <class T>
void SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// UTF-8 to UTF-16; false when the text is not valid UTF-8.
bool Utf8ToWide(const char* text, size_t length, std::wstring& out) {
  if (length == 0) return false;
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return false;
  out.assign(static_cast<size_t>(n), L'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), out.data(), n) == n;
}

}  // namespace

int64_t FollowAudioClock(int64_t clock, int64_t audio, int64_t elapsedUs) {
  const int64_t step = std::max<int64_t>(elapsedUs, 0) / 10;
  return clock + std::clamp<int64_t>(audio - clock, -step, step);
}

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The playback thread's own state: the reader, the audio device and the
// frame being prepared. Only the playback thread touches it.
struct PlayerEngine::Worker {
  explicit Worker(PlayerEngine& e) : engine(e) {}
  ~Worker() { Release(); }

  PlayerEngine& engine;
  IMFSourceReader* reader = nullptr;
  bool comReady = false;

  // Video stream.
  bool hasVideo = false, videoEos = false;
  YuvLayout layout = YuvLayout::NV12;
  YuvMatrix matrix = YuvMatrix::BT601;
  int stride = 0, planeRows = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
  double aspect = 0.0;
  int64_t frameUs = 40000;
  int64_t videoStart = 0;  // time stamp of the first frame, taken as 0
  bool frameReady = false;
  int64_t framePts = 0, frameDur = 0;
  int64_t shownEnd = 0;  // end time of the frame on screen
  int frameWidth = 0, frameHeight = 0;  // of the converted frame
  std::vector<uint8_t> back;  // converted frame waiting for its time
  int64_t lastPresentUs = 0;

  // Audio stream and device.
  bool hasAudio = false, audioEos = false;
  WAVEFORMATEX format{};
  HWAVEOUT wave = nullptr;
  bool waveRunning = false;
  struct Buffer {
    WAVEHDR header{};
    std::vector<char> data;
  };
  std::deque<std::unique_ptr<Buffer>> queued;
  int64_t audioQueuedEnd = 0;    // end time of the audio handed on
  int64_t audioBasePts = -1;     // time of the first sample since the last reset
  DWORD lastSamples = 0;
  int64_t lastFollowUs = 0;

  // Seeking: frames and audio ending before this are decoded and skipped.
  bool seeking = false;
  bool seekUnsettled = false;  // no read since the last seek
  int64_t seekTo = 0, videoSeekTo = 0;

  int32_t Open(const std::wstring& path);
  void Release();
  bool ConfigureVideo();
  bool ConfigureAudio();
  void ReadVideoFormat();
  void FindVideoStart();
  void Run();
  void DoSeek(int64_t target);
  bool ReadVideo(int64_t clock, bool running);
  bool ReadAudio();
  void Present();
  void ServiceAudio(bool running);
  void SetDeviceRunning(bool run);
  void ResetDevice();
};

int32_t PlayerEngine::Worker::Open(const std::wstring& path) {
  comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  // Started once for the process and never shut down: a source reader that
  // is released still finishes work on the platform's queues, and stopping
  // them under it (then starting again for the next file) crashes.
  static const bool mfStarted = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_FULL));
  if (!mfStarted) return PLAYER_E_SYSTEM;

  IMFAttributes* attributes = nullptr;
  if (SUCCEEDED(MFCreateAttributes(&attributes, 1))) {
    // Lets the reader add the decoder and the audio resampler it needs.
    attributes->SetUINT32(MF_READWRITE_DISABLE_CONVERTERS, FALSE);
  }
  HRESULT hr = MFCreateSourceReaderFromURL(path.c_str(), attributes, &reader);
  SafeRelease(attributes);
  if (FAILED(hr) || !reader) return PLAYER_E_OPEN;

  reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
  hasVideo = ConfigureVideo();
  hasAudio = ConfigureAudio();
  if (!hasVideo && !hasAudio) return PLAYER_E_OPEN;

  if (hasVideo) FindVideoStart();

  PROPVARIANT var;
  PropVariantInit(&var);
  int64_t duration = 0;
  if (SUCCEEDED(reader->GetPresentationAttribute(static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION,
                                                 &var)) &&
      var.vt == VT_UI8) {
    duration = static_cast<int64_t>(var.uhVal.QuadPart / 10);
  }
  PropVariantClear(&var);

  if (hasAudio) {
    // No sound device (or none that takes this format): the system clock runs
    // the playback; a file with a picture then needs no audio decoded at all.
    if (waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      wave = nullptr;
      if (hasVideo) {
        reader->SetStreamSelection(kAudio, FALSE);
        hasAudio = false;
      }
    } else {
      waveOutPause(wave);
      engine.audioDevice_ = true;
    }
  }

  std::lock_guard<std::mutex> lock(engine.mutex_);
  engine.duration_ = duration;
  engine.frameWidth_ = hasVideo ? width : 0;
  engine.frameHeight_ = hasVideo ? height : 0;
  engine.fileAspect_ = hasVideo ? aspect : 0.0;
  return PLAYER_OK;
}

bool PlayerEngine::Worker::ConfigureVideo() {
  // Decoders offer YUV; Wine's refuses RGB, so the conversion is ours.
  static const struct {
    GUID subtype;
    YuvLayout layout;
  } kOffers[] = {{MFVideoFormat_NV12, YuvLayout::NV12},
                 {MFVideoFormat_I420, YuvLayout::I420},
                 {MFVideoFormat_IYUV, YuvLayout::I420},
                 {MFVideoFormat_YV12, YuvLayout::YV12},
                 {MFVideoFormat_YUY2, YuvLayout::YUY2}};
  if (FAILED(reader->SetStreamSelection(kVideo, TRUE))) return false;
  for (const auto& offer : kOffers) {
    IMFMediaType* type = nullptr;
    if (FAILED(MFCreateMediaType(&type))) return false;
    type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    type->SetGUID(MF_MT_SUBTYPE, offer.subtype);
    const HRESULT hr = reader->SetCurrentMediaType(kVideo, nullptr, type);
    SafeRelease(type);
    if (SUCCEEDED(hr)) {
      layout = offer.layout;
      ReadVideoFormat();
      if (width > 0 && height > 0) return true;
    }
  }
  reader->SetStreamSelection(kVideo, FALSE);
  return false;
}

void PlayerEngine::Worker::ReadVideoFormat() {
  IMFMediaType* type = nullptr;
  if (FAILED(reader->GetCurrentMediaType(kVideo, &type))) return;
  UINT32 w = 0, h = 0;
  MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &w, &h);
  planeRows = static_cast<int>(h);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  offsetX = offsetY = 0;
  MFVideoArea area{};
  if (SUCCEEDED(type->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&area), sizeof(area),
                              nullptr)) &&
      area.Area.cx > 0 && area.Area.cy > 0 && area.OffsetX.value >= 0 && area.OffsetY.value >= 0 &&
      area.OffsetX.value + area.Area.cx <= static_cast<LONG>(w) &&
      area.OffsetY.value + area.Area.cy <= static_cast<LONG>(h)) {
    offsetX = area.OffsetX.value & ~1;
    offsetY = area.OffsetY.value & ~1;
    width = static_cast<int>(area.Area.cx);
    height = static_cast<int>(area.Area.cy);
  }
  UINT32 defaultStride = 0;
  if (SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &defaultStride)) && static_cast<int32_t>(defaultStride) > 0) {
    stride = static_cast<int>(defaultStride);
  } else {
    stride = layout == YuvLayout::YUY2 ? static_cast<int>(w) * 2 : static_cast<int>(w);
  }
  UINT32 parN = 1, parD = 1;
  if (FAILED(MFGetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, &parN, &parD)) || parN == 0 || parD == 0) {
    parN = parD = 1;
  }
  aspect = height > 0 ? static_cast<double>(width) * parN / (static_cast<double>(height) * parD) : 0.0;
  UINT32 rateN = 0, rateD = 0;
  if (SUCCEEDED(MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &rateN, &rateD)) && rateN > 0 && rateD > 0) {
    frameUs = std::clamp<int64_t>(static_cast<int64_t>(rateD) * 1000000 / rateN, 1000, 1000000);
  }
  UINT32 transfer = 0;
  if (SUCCEEDED(type->GetUINT32(MF_MT_YUV_MATRIX, &transfer))) {
    matrix = transfer == MFVideoTransferMatrix_BT709 ? YuvMatrix::BT709 : YuvMatrix::BT601;
  } else {
    matrix = height >= 720 ? YuvMatrix::BT709 : YuvMatrix::BT601;
  }
  SafeRelease(type);
}

// Some demultiplexers leave the first frame's time at the decoder's delay
// (B-frames) instead of 0; the picture would then lag the clock by that
// much. A file whose video cannot be decoded plays as audio only.
void PlayerEngine::Worker::FindVideoStart() {
  DWORD actual = 0, flags = 0;
  LONGLONG stamp = 0;
  IMFSample* sample = nullptr;
  const HRESULT hr = reader->ReadSample(kVideo, 0, &actual, &flags, &stamp, &sample);
  if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM)) || !sample) {
    if (FAILED(hr) || (flags & MF_SOURCE_READERF_ERROR)) {
      reader->SetStreamSelection(kVideo, FALSE);
      hasVideo = false;
    }
  } else if (stamp > 0 && stamp / 10 < 1000000) {
    videoStart = stamp / 10;
  }
  if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) ReadVideoFormat();
  SafeRelease(sample);
}

bool PlayerEngine::Worker::ConfigureAudio() {
  if (FAILED(reader->SetStreamSelection(kAudio, TRUE))) return false;
  IMFMediaType* type = nullptr;
  if (FAILED(MFCreateMediaType(&type))) return false;
  type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
  type->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
  type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
  HRESULT hr = reader->SetCurrentMediaType(kAudio, nullptr, type);
  SafeRelease(type);
  if (SUCCEEDED(hr)) hr = reader->GetCurrentMediaType(kAudio, &type);
  bool usable = false;
  if (SUCCEEDED(hr)) {
    WAVEFORMATEX* wf = nullptr;
    UINT32 size = 0;
    if (SUCCEEDED(MFCreateWaveFormatExFromMFMediaType(type, &wf, &size, 0)) && wf) {
      if (wf->wBitsPerSample == 16 && wf->nChannels > 0 && wf->nSamplesPerSec > 0 &&
          wf->nBlockAlign == wf->nChannels * 2) {
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = wf->nChannels;
        format.nSamplesPerSec = wf->nSamplesPerSec;
        format.wBitsPerSample = 16;
        format.nBlockAlign = wf->nBlockAlign;
        format.nAvgBytesPerSec = wf->nSamplesPerSec * wf->nBlockAlign;
        usable = true;
      }
      CoTaskMemFree(wf);
    }
    SafeRelease(type);
  }
  if (!usable) reader->SetStreamSelection(kAudio, FALSE);
  return usable;
}

void PlayerEngine::Worker::Release() {
  if (wave) {
    waveOutReset(wave);
    for (auto& b : queued) waveOutUnprepareHeader(wave, &b->header, sizeof(WAVEHDR));
    queued.clear();
    waveOutClose(wave);
    wave = nullptr;
  }
  if (reader && seekUnsettled) {
    // Wine's media source crashes when shut down while it still carries out
    // a seek; a read returns only once the seek is done.
    DWORD actual = 0, flags = 0;
    LONGLONG stamp = 0;
    IMFSample* sample = nullptr;
    reader->ReadSample(hasVideo ? kVideo : kAudio, 0, &actual, &flags, &stamp, &sample);
    SafeRelease(sample);
  }
  SafeRelease(reader);
  if (comReady) CoUninitialize();
  comReady = false;
}

void PlayerEngine::Worker::SetDeviceRunning(bool run) {
  if (!wave || run == waveRunning) return;
  if (run) {
    waveOutRestart(wave);
  } else {
    waveOutPause(wave);
  }
  waveRunning = run;
}

void PlayerEngine::Worker::ResetDevice() {
  if (!wave) return;
  waveOutReset(wave);  // marks every buffer done; the device stays paused
  for (auto& b : queued) waveOutUnprepareHeader(wave, &b->header, sizeof(WAVEHDR));
  queued.clear();
  waveOutPause(wave);
  waveRunning = false;
  audioBasePts = -1;
  lastSamples = 0;
  lastFollowUs = 0;
}

// Hands finished buffers back and, while the device plays, lets its position
// lead the clock.
void PlayerEngine::Worker::ServiceAudio(bool running) {
  if (!wave) return;
  while (!queued.empty() && (queued.front()->header.dwFlags & WHDR_DONE)) {
    waveOutUnprepareHeader(wave, &queued.front()->header, sizeof(WAVEHDR));
    queued.pop_front();
  }
  if (!running || queued.empty() || audioBasePts < 0) return;
  MMTIME mt{};
  mt.wType = TIME_SAMPLES;
  if (waveOutGetPosition(wave, &mt, sizeof(mt)) != MMSYSERR_NOERROR || mt.wType != TIME_SAMPLES) return;
  if (mt.u.sample == lastSamples) return;  // not moving: the system clock carries on
  lastSamples = mt.u.sample;
  const int64_t pos = audioBasePts + static_cast<int64_t>(mt.u.sample) * 1000000 / format.nSamplesPerSec;
  const int64_t now = NowUs();
  std::lock_guard<std::mutex> lock(engine.mutex_);
  if (engine.running_) {
    const int64_t clock = engine.PositionLocked();
    const int64_t followed = FollowAudioClock(clock, pos, lastFollowUs > 0 ? now - lastFollowUs : 0);
    engine.anchorPos_ = engine.duration_ > 0 ? std::min(followed, engine.duration_) : followed;
    engine.anchorTick_ = now;
  }
  lastFollowUs = now;
}

void PlayerEngine::Worker::DoSeek(int64_t target) {
  ResetDevice();
  int64_t end = 0;
  {
    std::lock_guard<std::mutex> lock(engine.mutex_);
    end = engine.duration_;
  }
  // At the very end the last frame is the picture to show; the reader itself
  // finds nothing to read when sent to the end exactly.
  videoSeekTo = hasVideo && end > 0 ? std::min(target, std::max<int64_t>(0, end - frameUs)) : target;
  PROPVARIANT var;
  PropVariantInit(&var);
  var.vt = VT_I8;
  var.hVal.QuadPart = videoSeekTo * 10;
  reader->SetCurrentPosition(GUID_NULL, var);
  seekUnsettled = true;
  PropVariantClear(&var);
  frameReady = false;
  videoEos = !hasVideo;
  audioEos = !hasAudio;
  audioQueuedEnd = target;
  seeking = true;
  seekTo = target;
}

// Reads one video sample. Returns true when a sample (or the end) came.
bool PlayerEngine::Worker::ReadVideo(int64_t clock, bool running) {
  DWORD actual = 0, flags = 0;
  LONGLONG stamp = 0;
  IMFSample* sample = nullptr;
  const HRESULT hr = reader->ReadSample(kVideo, 0, &actual, &flags, &stamp, &sample);
  seekUnsettled = false;
  if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) {
    SafeRelease(sample);
    videoEos = true;
    return true;
  }
  if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) ReadVideoFormat();
  if (!sample) return false;

  LONGLONG duration = 0;
  const int64_t pts = stamp / 10 - videoStart;
  const int64_t dur = SUCCEEDED(sample->GetSampleDuration(&duration)) && duration > 0 ? duration / 10 : frameUs;
  bool keep = true;
  if (seeking) {
    keep = pts + dur > videoSeekTo;
  } else if (running && clock > pts + dur && NowUs() - lastPresentUs < kNeverStarveUs) {
    // Too late to be worth drawing: skip the conversion as well.
    keep = false;
    engine.dropped_++;
  }
  if (keep) {
    IMFMediaBuffer* buffer = nullptr;
    if (SUCCEEDED(sample->ConvertToContiguousBuffer(&buffer))) {
      BYTE* data = nullptr;
      DWORD length = 0;
      if (SUCCEEDED(buffer->Lock(&data, nullptr, &length))) {
        YuvFrame frame;
        frame.layout = layout;
        frame.stride = stride;
        frame.planeRows = planeRows;
        frame.width = width;
        frame.height = height;
        // The visible area may start inside the decoded picture.
        const size_t skip = static_cast<size_t>(offsetY) * static_cast<size_t>(stride) +
                            static_cast<size_t>(offsetX) * (layout == YuvLayout::YUY2 ? 2 : 1);
        frame.data = data;
        frame.size = length;
        if (skip == 0) {
          back.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
          frameReady = ConvertYuvToBgra(frame, matrix, back.data(), width * 4);
        } else {
          // Offsets into planar chroma differ per plane; convert the whole
          // picture and cut the visible part out of it.
          frame.width = offsetX + width;
          frame.height = offsetY + height;
          std::vector<uint8_t> whole(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
          frameReady = ConvertYuvToBgra(frame, matrix, whole.data(), frame.width * 4);
          if (frameReady) {
            back.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            for (int y = 0; y < height; ++y) {
              memcpy(back.data() + static_cast<size_t>(y) * width * 4,
                     whole.data() + (static_cast<size_t>(y + offsetY) * frame.width + offsetX) * 4,
                     static_cast<size_t>(width) * 4);
            }
          }
        }
        framePts = pts;
        frameDur = dur;
        frameWidth = width;
        frameHeight = height;
        buffer->Unlock();
      }
      SafeRelease(buffer);
    }
  }
  SafeRelease(sample);
  return true;
}

// Reads one audio sample and hands it to the device (or lets it go when
// there is none). Returns true when a sample (or the end) came.
bool PlayerEngine::Worker::ReadAudio() {
  DWORD actual = 0, flags = 0;
  LONGLONG stamp = 0;
  IMFSample* sample = nullptr;
  const HRESULT hr = reader->ReadSample(kAudio, 0, &actual, &flags, &stamp, &sample);
  seekUnsettled = false;
  if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) {
    SafeRelease(sample);
    audioEos = true;
    return true;
  }
  if (!sample) return false;
  LONGLONG duration = 0;
  const int64_t pts = stamp / 10;
  const int64_t dur = SUCCEEDED(sample->GetSampleDuration(&duration)) && duration > 0 ? duration / 10 : 0;
  if (pts + dur <= seekTo && audioBasePts < 0) {
    SafeRelease(sample);  // before the seek target
    return true;
  }
  if (!hasVideo) seeking = false;
  audioQueuedEnd = std::max(audioQueuedEnd, pts + dur);
  if (wave) {
    IMFMediaBuffer* buffer = nullptr;
    if (SUCCEEDED(sample->ConvertToContiguousBuffer(&buffer))) {
      BYTE* data = nullptr;
      DWORD length = 0;
      if (SUCCEEDED(buffer->Lock(&data, nullptr, &length)) && length >= format.nBlockAlign) {
        auto b = std::make_unique<Buffer>();
        length -= length % format.nBlockAlign;
        b->data.resize(length);
        // The volume is applied here, so a change is heard after the lead.
        const double volume = engine.volume_.load();
        const auto* in = reinterpret_cast<const int16_t*>(data);
        auto* out = reinterpret_cast<int16_t*>(b->data.data());
        const int scale = static_cast<int>(std::lround(volume * 32768.0));
        for (DWORD i = 0; i < length / 2; ++i) out[i] = static_cast<int16_t>((in[i] * scale) >> 15);
        buffer->Unlock();
        b->header.lpData = b->data.data();
        b->header.dwBufferLength = length;
        if (waveOutPrepareHeader(wave, &b->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
          if (waveOutWrite(wave, &b->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
            if (audioBasePts < 0) audioBasePts = pts;
            queued.push_back(std::move(b));
          } else {
            waveOutUnprepareHeader(wave, &b->header, sizeof(WAVEHDR));
          }
        }
      } else if (data) {
        buffer->Unlock();
      }
      SafeRelease(buffer);
    }
  }
  SafeRelease(sample);
  return true;
}

void PlayerEngine::Worker::Present() {
  double shape = aspect;
  {
    std::lock_guard<std::mutex> lock(engine.mutex_);
    if (engine.aspectOverride_ > 0.0) shape = engine.aspectOverride_;
  }
  if (engine.surface_) engine.surface_->Present(back, frameWidth, frameHeight, shape);
  frameReady = false;
  shownEnd = framePts + frameDur;
  lastPresentUs = NowUs();
  engine.presented_++;
}

void PlayerEngine::Worker::Run() {
  std::unique_lock<std::mutex> lock(engine.mutex_);
  for (;;) {
    if (engine.quit_) return;
    if (engine.seekPending_) {
      const int64_t target = engine.seekTarget_;
      engine.seekPending_ = false;
      lock.unlock();
      DoSeek(target);
      lock.lock();
      continue;
    }
    const bool want = engine.wantPlay_;
    if (want && !engine.running_ && !seeking) {
      // Start (or resume) the clock where it stands.
      engine.running_ = true;
      engine.anchorTick_ = NowUs();
    }
    const bool running = engine.running_;
    const int64_t clock = engine.PositionLocked();
    const int64_t end = engine.duration_;
    lock.unlock();

    SetDeviceRunning(running);
    ServiceAudio(running);

    bool busy = false;
    // Paused with the picture behind the stopped clock, as on a machine that
    // decodes slower than real time: go on to the frame of the paused time
    // (late ones dropped), so the picture shown is the position reported.
    const bool trailing = hasVideo && !running && !seeking && !videoEos && clock >= shownEnd &&
                          !(frameReady && framePts > clock + 2000);
    const bool advancing = running || trailing;
    // Video: keep one converted frame ready; draw it when its time comes
    // (at once while seeking, so a paused seek shows the new picture).
    if (hasVideo && !frameReady && !videoEos && (seeking || advancing)) {
      ReadVideo(clock, advancing);
      busy = true;
    }
    // The clock stops at the duration: a frame stamped beyond it is due then.
    const int64_t due = end > 0 ? std::min(framePts, end) : framePts;
    if (frameReady && (seeking || (advancing && clock + 2000 >= due))) {
      Present();
      seeking = false;
      busy = true;
    }
    if (hasVideo && seeking && videoEos) seeking = false;
    // Audio: up to the lead ahead of the clock with a device; in step with
    // the clock without one.
    const bool wantAudio = seeking ? audioQueuedEnd <= seekTo + kAudioLeadUs
                                   : (wave ? audioQueuedEnd <= clock + kAudioLeadUs
                                           : running && (audioQueuedEnd <= clock || (end > 0 && clock >= end)));
    if (hasAudio && !audioEos && wantAudio) {
      ReadAudio();
      busy = true;
    }
    if (hasAudio && !hasVideo && seeking && audioEos) seeking = false;

    // The end: every stream read and the clock at the end (or the device
    // drained when the file is shorter than it says).
    const bool streamsDone = (!hasVideo || (videoEos && !frameReady)) && (!hasAudio || audioEos);
    lock.lock();
    if (streamsDone && running && !seeking && engine.running_ && !engine.seekPending_) {
      const int64_t now = engine.PositionLocked();
      const bool drained = !wave || queued.empty();
      if ((end > 0 && now >= end && drained) || (end <= 0 && drained)) {
        engine.FreezeClockLocked();
        engine.anchorPos_ = std::max<int64_t>(end, 0);
        engine.status_ = PLAYER_STATUS_ENDED;
        engine.endedAtEnd_ = true;
        engine.wantPlay_ = false;
        continue;
      }
    }
    if (busy || engine.quit_ || engine.seekPending_) continue;
    if (!engine.running_ && !(engine.wantPlay_ && !seeking)) {
      // Paused, stopped or idle: nothing to do until told.
      engine.wake_.wait(lock);
      continue;
    }
    int64_t sleep = kMaxSleepUs;
    if (frameReady) sleep = std::clamp<int64_t>(framePts - engine.PositionLocked(), 500, kMaxSleepUs);
    engine.wake_.wait_for(lock, std::chrono::microseconds(sleep));
  }
}

// ---------------------------------------------------------------------------

PlayerEngine::PlayerEngine(std::shared_ptr<VideoSurface> surface) : surface_(std::move(surface)) {}

PlayerEngine::~PlayerEngine() { Shutdown(); }

void PlayerEngine::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    running_ = false;
  }
  wake_.notify_all();
  bool leave = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    leave = abandoned_;
  }
  if (thread_.joinable()) {
    if (leave || thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // it holds its own reference and ends by itself
    } else {
      thread_.join();
    }
  }
  if (surface_) {
    surface_->Detach();
    surface_.reset();
  }
}

int32_t PlayerEngine::Open(const char* utf8Path, DWORD openTimeoutMs) {
  if (!utf8Path) return PLAYER_E_ARGUMENT;
  // A path longer than the limit is refused whole: cutting it could name
  // another file.
  const size_t length = strnlen(utf8Path, kPlayerMaxPathBytes + 1);
  if (length == 0 || length > static_cast<size_t>(kPlayerMaxPathBytes)) return PLAYER_E_PATH;
  std::wstring path;
  if (!Utf8ToWide(utf8Path, length, path) || path.find(L'\0') != std::wstring::npos) return PLAYER_E_PATH;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return PLAYER_E_OPEN;

  std::unique_lock<std::mutex> lock(mutex_);
  if (openState_ != OpenState::None || quit_) return PLAYER_E_ARGUMENT;
  openState_ = OpenState::Opening;
  lock.unlock();
  try {
    std::shared_ptr<PlayerEngine> self = shared_from_this();
    thread_ = std::thread([this, self, path] {
      try {
        auto worker = std::make_unique<Worker>(*this);
        const int32_t result = worker->Open(path);
        {
          std::lock_guard<std::mutex> guard(mutex_);
          if (abandoned_) return;
          openResult_ = result;
          openState_ = result == PLAYER_OK ? OpenState::Open : OpenState::Failed;
        }
        opened_.notify_all();
        if (result != PLAYER_OK) return;
        worker->DoSeek(0);
        worker->Run();
      } catch (...) {
        // Out of memory or the like: the playback ends, the caller goes on.
        std::lock_guard<std::mutex> guard(mutex_);
        if (openState_ == OpenState::Opening) {
          openState_ = OpenState::Failed;
          openResult_ = PLAYER_E_SYSTEM;
        } else {
          FreezeClockLocked();
          status_ = PLAYER_STATUS_ENDED;
          wantPlay_ = false;
          openState_ = OpenState::Failed;  // later calls fail instead of waiting on no thread
        }
      }
      opened_.notify_all();
    });
  } catch (...) {
    lock.lock();
    openState_ = OpenState::Failed;
    return PLAYER_E_SYSTEM;
  }
  lock.lock();
  if (!opened_.wait_for(lock, std::chrono::milliseconds(openTimeoutMs),
                        [this] { return openState_ != OpenState::Opening; })) {
    // The system's decoder hangs on some damaged files: give up on the file
    // rather than on the caller's thread.
    abandoned_ = true;
    openState_ = OpenState::Failed;
    openResult_ = PLAYER_E_OPEN;
  }
  return openResult_;
}

int64_t PlayerEngine::PositionLocked() const {
  int64_t pos = anchorPos_;
  if (running_) pos += NowUs() - anchorTick_;
  if (duration_ > 0) pos = std::min(pos, duration_);
  return std::max<int64_t>(pos, 0);
}

void PlayerEngine::FreezeClockLocked() {
  anchorPos_ = PositionLocked();
  anchorTick_ = NowUs();
  running_ = false;
}

int32_t PlayerEngine::Play() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
    if (status_ == PLAYER_STATUS_PLAYING) return PLAYER_OK;
    if (status_ == PLAYER_STATUS_ENDED && endedAtEnd_) {
      // Played to the end: again from the start.
      anchorPos_ = 0;
      seekTarget_ = 0;
      seekPending_ = true;
    }
    endedAtEnd_ = false;
    wantPlay_ = true;
    status_ = PLAYER_STATUS_PLAYING;
  }
  wake_.notify_all();
  return PLAYER_OK;
}

int32_t PlayerEngine::Pause() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
    if (status_ != PLAYER_STATUS_PLAYING) return PLAYER_OK;
    FreezeClockLocked();
    wantPlay_ = false;
    status_ = PLAYER_STATUS_PAUSED;
  }
  wake_.notify_all();
  return PLAYER_OK;
}

int32_t PlayerEngine::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
    FreezeClockLocked();
    wantPlay_ = false;
    endedAtEnd_ = false;
    anchorPos_ = 0;
    seekTarget_ = 0;
    seekPending_ = true;
    status_ = PLAYER_STATUS_ENDED;
  }
  wake_.notify_all();
  return PLAYER_OK;
}

int32_t PlayerEngine::Seek(int64_t timeUs) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
    // Never before the start, never past the end.
    const int64_t target = std::clamp<int64_t>(timeUs, 0, std::max<int64_t>(duration_, 0));
    FreezeClockLocked();
    anchorPos_ = target;
    seekTarget_ = target;
    seekPending_ = true;
    endedAtEnd_ = false;
  }
  wake_.notify_all();
  return PLAYER_OK;
}

int32_t PlayerEngine::SetVolume(double factor) {
  if (!std::isfinite(factor)) return PLAYER_E_ARGUMENT;
  volume_ = std::clamp(factor, 0.0, 1.0);
  return PLAYER_OK;
}

int32_t PlayerEngine::Resize(int32_t width, int32_t height) {
  if (width < 0 || height < 0 || (width == 0) != (height == 0)) return PLAYER_E_ARGUMENT;
  if (surface_) {
    surface_->SetArea(width, height);
    surface_->Redraw();
  }
  return PLAYER_OK;
}

int32_t PlayerEngine::GetFrameSize(int32_t* width, int32_t* height) const {
  if (!width || !height) return PLAYER_E_ARGUMENT;
  std::lock_guard<std::mutex> lock(mutex_);
  if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
  *width = frameWidth_;
  *height = frameHeight_;
  return PLAYER_OK;
}

int32_t PlayerEngine::GetDisplayAspect(double* aspect) const {
  if (!aspect) return PLAYER_E_ARGUMENT;
  std::lock_guard<std::mutex> lock(mutex_);
  if (openState_ != OpenState::Open) return PLAYER_E_NOT_OPEN;
  *aspect = aspectOverride_ > 0.0 ? aspectOverride_ : fileAspect_;
  return PLAYER_OK;
}

int32_t PlayerEngine::SetAspect(double aspect) {
  if (!std::isfinite(aspect) || aspect < 0.0 || aspect > 100.0) return PLAYER_E_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aspectOverride_ = aspect;
  }
  // The next frame takes it; a still picture keeps its shape until then.
  return PLAYER_OK;
}

int32_t PlayerEngine::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

int64_t PlayerEngine::Duration() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openState_ == OpenState::Open ? duration_ : 0;
}

int64_t PlayerEngine::Position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openState_ == OpenState::Open ? PositionLocked() : 0;
}

PlaybackStats PlayerEngine::Stats() const {
  PlaybackStats s;
  s.framesPresented = presented_.load();
  s.framesDropped = dropped_.load();
  s.audioDevice = audioDevice_.load();
  return s;
}

}  // namespace player
