/*
 * Makes the label look like a link, underlined with a hand cursor, opens the stored URL through
 * the replaceable OpenUrl hook on click, and swaps the font colour between hover and link colours.
 */
#include "TwVclUrllabel.h"

#include <shellapi.h>

#include "SysUtils.h"

namespace {
void ShellOpen(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
}  // namespace

void (*TTwVclUrllabel::OpenUrl)(const std::wstring& url) = ShellOpen;

TTwVclUrllabel::TTwVclUrllabel(vcl::TComponent* AOwner) : vcl::TLabel(AOwner) {
  GetFont()->Style = vcl::TFontStyles(vcl::fsUnderline);
  GetFont()->Color = vcl::clBlue;
  SetCursor(vcl::crHandPoint);
  SetAutoSize(true);
}

void TTwVclUrllabel::SetFontLinkColor(vcl::TColor v) {
  m_LinkColor = v;
  GetFont()->Color = v;
}

void TTwVclUrllabel::Click() {
  // Blanks alone are no address; the click event fires either way.
  if (!vcl::Trim(m_URL).empty() && OpenUrl) OpenUrl(m_URL);
  vcl::TLabel::Click();
}

void TTwVclUrllabel::MouseEnter() { GetFont()->Color = FontHoverColor; }

// Restores m_LinkColor, not plain blue, so a colour set through FontLinkColor returns after a
// hover.
void TTwVclUrllabel::MouseLeave() { GetFont()->Color = m_LinkColor; }
