// Design values of the main window (pixels at 96 pixels per inch). The
// window is laid out from these at the screen's density.
#pragma once

namespace design {

constexpr int kClientWidth = 824;
constexpr int kClientHeight = 600;
constexpr int kBackgroundColor = 5519405;  // a TColor: dark navy
constexpr int kCornerMain = 5;
constexpr int kCornerPage = 9;

// Title strip.
constexpr int kTitleHeight = 40;
constexpr int kLogoLeft = 10, kLogoTop = 8, kLogoSize = 24;
constexpr int kCaptionLeft = 42, kCaptionTop = 12;
constexpr int kTitleButtonWidth = 28, kTitleButtonHeight = 26, kTitleButtonTop = 7, kTitleButtonGap = 2;
constexpr int kHomePageButtonWidth = 28;

// Wizard pages: one place, one visible at a time.
constexpr int kPageLeft = 172, kPageTop = 90, kPageWidth = 640, kPageHeight = 448;
constexpr unsigned kPageColor = 0xFCFAF8;  // a TColor: near white

// Step buttons down the left edge, wizard buttons under the pages.
constexpr int kNavWidth = 166, kNavHeight = 34;
constexpr int kNavFirstGap = 10, kNavStep = 40;
constexpr int kWizardWidth = 110, kWizardHeight = 32, kWizardTop = 552, kWizardGap = 10;
constexpr int kToolWidth = 140, kToolHeight = 30, kToolFirstGap = 80, kToolGap = 20;

// The make page's output groups.
constexpr int kOutputLeft = 10, kOutputTop = 105;

}  // namespace design
