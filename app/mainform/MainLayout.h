// Where the main window's pages and buttons go, from their sizes at the
// screen's density. Needs no window, so the numbers can be checked alone.
#pragma once

struct LayoutPoint {
  int left = 0;
  int top = 0;
  bool operator==(const LayoutPoint&) const = default;
};

// Sizes of the controls as created (already scaled for the screen).
struct MainLayoutSizes {
  int pageWidth = 0;
  int nextWidth = 0;
  int navWidth = 0;
  int toolWidth = 0;
  int toolHeight = 0;
};

struct MainLayout {
  LayoutPoint page;  // every wizard page
  LayoutPoint next, back;
  LayoutPoint nav[5];  // nav[2] is the hidden step 3, under step 2
  LayoutPoint createPlayer, modifyPlayerIcon;
  LayoutPoint outputGroup;  // on the make page
};

// Uses ScaleForDpi (and so g_dpiScale) for every design number except the
// two that stay as they are: the 10 between Back and Next and the left of
// the step buttons.
MainLayout ComputeMainLayout(const MainLayoutSizes& sizes);
