// The colours of the skinned colour button.
#pragma once

enum TButtonColor { fBlue = 0, fGreen = 1, fBlack = 2, fYellow = 3, fRed = 4 };
