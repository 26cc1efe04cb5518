// The main window's layout numbers at 96, 120 and 144 pixels per inch.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "MainFormDesign.h"
#include "MainLayout.h"

namespace {

// Sets the process-wide scale and puts 1.0 back when the scope ends, so a failed assertion cannot
// leave later tests scaled.
struct ScaleGuard {
  explicit ScaleGuard(double scale) { g_dpiScale = scale; }
  ~ScaleGuard() { g_dpiScale = 1.0; }
};

// Passes the design sizes through ScaleForDpi at the current scale, as the window would measure
// them.
MainLayoutSizes ScaledSizes() {
  return {ScaleForDpi(design::kPageWidth), ScaleForDpi(design::kWizardWidth), ScaleForDpi(design::kNavWidth),
          ScaleForDpi(design::kToolWidth), ScaleForDpi(design::kToolHeight)};
}

TEST(MainLayout, At96UsesDesignNumbers) {
  // 72 pixels per inch is expected to give the same numbers as 96, so the layout does not shrink
  // below its design size.
  for (double scale : {1.0, 0.75}) {  // 96 and 72 pixels per inch
    ScaleGuard guard(scale);
    const MainLayout l = ComputeMainLayout(ScaledSizes());
    EXPECT_EQ(l.page, (LayoutPoint{172, 90}));
    // Next sits one button width, 110, in from the page's right edge: 172 + 640 - 110 = 702.
    EXPECT_EQ(l.next, (LayoutPoint{172 + 640 - 110, 552}));
    // Back sits another button width plus a gap of 10 further left: 702 - 110 - 10 = 582.
    EXPECT_EQ(l.back, (LayoutPoint{172 + 640 - 110 - 110 - 10, 552}));
    EXPECT_EQ(l.nav[0], (LayoutPoint{1, 100}));
    EXPECT_EQ(l.nav[1], (LayoutPoint{1, 140}));
    EXPECT_EQ(l.nav[2], l.nav[1]);  // the hidden step 3 sits under step 2
    EXPECT_EQ(l.nav[3], (LayoutPoint{1, 180}));
    EXPECT_EQ(l.nav[4], (LayoutPoint{1, 220}));
    EXPECT_EQ(l.createPlayer, (LayoutPoint{1 + (166 - 140) / 2, 300}));
    EXPECT_EQ(l.modifyPlayerIcon, (LayoutPoint{14, 300 + 30 + 20}));
    EXPECT_EQ(l.outputGroup, (LayoutPoint{10, 105}));
  }
}

TEST(MainLayout, At144ScalesAllButTheFixedNumbers) {
  ScaleGuard guard(1.5);
  const MainLayout l = ComputeMainLayout(ScaledSizes());
  // 172 × 1.5 = 258 and 90 × 1.5 = 135.
  EXPECT_EQ(l.page, (LayoutPoint{258, 135}));
  EXPECT_EQ(l.next.top, 828);
  EXPECT_EQ(l.next.left, 258 + 960 - 165);
  // The button width scales to 165 while the gap of 10 does not.
  EXPECT_EQ(l.back.left, l.next.left - 165 - 10);  // the gap stays 10
  EXPECT_EQ(l.nav[0], (LayoutPoint{1, 150}));       // the left stays 1
  EXPECT_EQ(l.nav[1].top, 210);
  EXPECT_EQ(l.nav[2], l.nav[1]);
  EXPECT_EQ(l.nav[4].top, 330);
  // The nav width 166 scales to 249 and the button width 140 to 210, so the button is centred with
  // an offset of (249 - 210) / 2 = 19.
  EXPECT_EQ(l.createPlayer, (LayoutPoint{1 + (249 - 210) / 2, 450}));
  EXPECT_EQ(l.modifyPlayerIcon.top, 450 + 45 + 30);
  // 10 × 1.5 = 15 and 105 × 1.5 = 157.5, which rounds up to 158.
  EXPECT_EQ(l.outputGroup, (LayoutPoint{15, 158}));  // 157.5 rounds up
}

TEST(MainLayout, At120RoundsHalfAwayFromZero) {
  ScaleGuard guard(1.25);
  const MainLayout l = ComputeMainLayout(ScaledSizes());
  // 172 × 1.25 = 215 exactly, and 90 × 1.25 = 112.5 rounds away from zero to 113.
  EXPECT_EQ(l.page, (LayoutPoint{215, 113}));  // 112.5 -> 113
  EXPECT_EQ(l.next.top, 690);
  // The nav top is the scaled page top plus a scaled offset of 10, rounded apart: 12.5 becomes 13,
  // plus 113 gives 126.
  EXPECT_EQ(l.nav[0].top, 13 + 113);  // 12.5 -> 13
}

}  // namespace
