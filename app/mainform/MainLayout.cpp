/*
 * Places the main window's controls from design numbers and created sizes: the page anchors
 * everything, Next ends at the page's right edge with Back before it, step buttons stack downward,
 * and the player tools follow the last step.
 */
#include "MainLayout.h"

#include "Helpers.h"
#include "MainFormDesign.h"

MainLayout ComputeMainLayout(const MainLayoutSizes& s) {
  MainLayout l;
  l.page = {ScaleForDpi(design::kPageLeft), ScaleForDpi(design::kPageTop)};
  l.next = {l.page.left + s.pageWidth - s.nextWidth, ScaleForDpi(design::kWizardTop)};
  l.back = {l.next.left - s.nextWidth - design::kWizardGap, l.next.top};

  l.nav[0] = {1, ScaleForDpi(design::kNavFirstGap) + l.page.top};
  l.nav[1] = {l.nav[0].left, ScaleForDpi(design::kNavStep) + l.nav[0].top};
  l.nav[2] = {l.nav[0].left, l.nav[1].top};
  l.nav[3] = {l.nav[0].left, ScaleForDpi(design::kNavStep) + l.nav[2].top};
  l.nav[4] = {l.nav[0].left, ScaleForDpi(design::kNavStep) + l.nav[3].top};

  // Centres the tool in the step column: nav width 120 and tool width 100 give left 1 + 10 = 11.
  l.createPlayer = {l.nav[0].left + (s.navWidth - s.toolWidth) / 2, ScaleForDpi(design::kToolFirstGap) + l.nav[4].top};
  l.modifyPlayerIcon = {l.createPlayer.left, ScaleForDpi(design::kToolGap) + l.createPlayer.top + s.toolHeight};
  l.outputGroup = {ScaleForDpi(design::kOutputLeft), ScaleForDpi(design::kOutputTop)};
  return l;
}
