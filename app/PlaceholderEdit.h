// Edits whose Hint is their placeholder: while the text equals the Hint it is
// drawn grey and stands for nothing entered.
#pragma once

#include <string>

#include "StdCtrls.h"

// On entering: a text equal to the Hint is cleared.
void PlaceholderEnter(vcl::TEdit* edit);
// On a change: grey for the placeholder, black for an entry.
void PlaceholderColour(vcl::TEdit* edit);
// On leaving: a text that is blank after trimming becomes the grey Hint.
void PlaceholderExit(vcl::TEdit* edit);
// The entry: empty while the placeholder shows.
std::wstring PlaceholderValue(const vcl::TEdit* edit);
