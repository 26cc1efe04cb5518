// Cross-fade costs of the PNG picture button: one blend pass (width x height
// x 4 bytes) at a few sizes, and a whole default fade (65 steps) on the main
// thread against the same fade on the worker, on a shown button.
#include <windows.h>

#include <cstdio>

#include "BenchSupport.h"
#include "Forms.h"
#include "TwVclImageButton.h"

namespace {

// Builds a w x h PNG filled pixel by pixel with one ARGB colour, so the blend and the fade have
// known end colours to compare against.
vcl::TPngImage Solid(int w, int h, uint32_t argb) {
  vcl::TPngImage png;
  png.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) png.SetPixel(x, y, argb);
  return png;
}

// Keeps the message loop running for the given seconds, sleeping 1 ms between passes so the wait
// does not spin the processor.
void Pump(double seconds) {
  const double end = bench::Seconds() + seconds;
  while (bench::Seconds() < end) {
    vcl::Application->ProcessMessages();
    Sleep(1);
  }
}

}  // namespace

int main() {
  std::printf("blend pass:\n");
  for (const auto& [w, h] : {std::pair{110, 30}, std::pair{400, 300}, std::pair{1280, 720}}) {
    const vcl::TPngImage from = Solid(w, h, 0xFF102030), to = Solid(w, h, 0xFF405060);
    vcl::TPngImage into = Solid(w, h, 0);
    // Each pass blends at a different amount (i & 255), and the mean over 200 passes gives the
    // time of one; MB/s counts the four bytes per pixel of one image.
    const int rounds = 200;
    const double start = bench::Seconds();
    for (int i = 0; i < rounds; ++i) BlendPngImages(&from, &to, &into, w, h, i & 255);
    const double each = (bench::Seconds() - start) / rounds;
    std::printf("  %4d x %3d: %8.3f ms  (%.0f MB/s)\n", w, h, each * 1000, w * h * 4.0 / each / 1e6);
  }

  vcl::Application->Initialize();
  auto* form = new vcl::TForm(nullptr);
  form->SetBounds(50, 50, 500, 400);
  form->Show();
  // Runs the same fade twice on fresh buttons: first on the main thread, then after
  // AnimationThreadStart hands it to the worker.
  for (const bool worker : {false, true}) {
    auto* button = new TTwVclImageButton(form);
    button->Parent = form;
    vcl::TPicture p;
    vcl::TPngGraphic normal(Solid(400, 300, 0xFF102030)), on(Solid(400, 300, 0xFF405060));
    p.SetGraphic(&normal);
    button->PicNormal = &p;
    p.SetGraphic(&on);
    button->PicMouseOn = &p;
    if (worker) button->AnimationThreadStart();
    const HWND wnd = form->Handle;
    double held = 0, whole = 0;
    const int rounds = 10;
    for (int i = 0; i < rounds; ++i) {
      SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(450, 350));  // away
      Pump(0.05);
      const double start = bench::Seconds();
      SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));  // entry: arms and fades
      // held is only the time the entry message kept the main thread busy; whole lasts until the
      // shown picture's pixel at 5,5 reaches the mouse-on colour, which ends the fade.
      held += bench::Seconds() - start;
      auto* shown = dynamic_cast<vcl::TPngGraphic*>(button->GetPicture()->GetGraphic());
      while (shown && shown->Png().Pixel(5, 5) != 0xFF405060) {
        vcl::Application->ProcessMessages();
        Sleep(1);
        shown = dynamic_cast<vcl::TPngGraphic*>(button->GetPicture()->GetGraphic());
      }
      whole += bench::Seconds() - start;
    }
    std::printf("%s fade of 400 x 300, 65 steps: main thread held %.1f ms, fade done after %.1f ms\n",
                worker ? "worker" : "main-thread", held / rounds * 1000, whole / rounds * 1000);
    button->Free();
  }
  form->Free();
  return 0;
}
