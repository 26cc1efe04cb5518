// What the modal script recorded of the message boxes shown.
#pragma once

#include <string>
#include <vector>

#include "ModalScript.h"

namespace testsupport {

// The texts of the message boxes asked so far, in order.
inline std::vector<std::wstring> BoxTexts() {
  std::vector<std::wstring> out;
  for (const vcl::ModalRecord& r : vcl::ModalScript::Asked())
    if (r.kind == vcl::ModalKind::MessageBox) out.push_back(r.text);
  return out;
}

}  // namespace testsupport
