// The result dialog of a finished build and the way to another copy.
#include "MainForm.h"

bool TfrmMain::ShowResultDialog() { return false; }

// Another copy needs the make-again dialog, which this program does not have
// yet: the result dialog does not offer it.
bool TfrmMain::MakeAgain() { return false; }
