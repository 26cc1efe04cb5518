// A hyperlink label: a click opens its URL with the shell; the font takes the
// hover colour while the mouse is over it.
#pragma once

#include <string>

#include "StdCtrls.h"

class TTwVclUrllabel : public vcl::TLabel {
 public:
  explicit TTwVclUrllabel(vcl::TComponent* AOwner);

  std::wstring GetURL() const { return m_URL; }
  void SetURL(const std::wstring& v) {
    if (v != m_URL) m_URL = v;
  }
  vcl::Property<&TTwVclUrllabel::GetURL, &TTwVclUrllabel::SetURL> URL{this};
  vcl::TColor FontHoverColor = vcl::clRed;
  vcl::TColor GetFontLinkColor() const { return m_LinkColor; }
  void SetFontLinkColor(vcl::TColor v);
  vcl::Property<&TTwVclUrllabel::GetFontLinkColor, &TTwVclUrllabel::SetFontLinkColor> FontLinkColor{this};

  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;

  // Opens a URL; replaceable by tests. The default asks the shell to "open" it.
  static void (*OpenUrl)(const std::wstring& url);

 private:
  std::wstring m_URL;
  vcl::TColor m_LinkColor = vcl::clBlue;
};
