// Caption alignment shared by both picture buttons.
#pragma once

enum TTextAlign { taCustom = 0, taLeft = 1, taCenter = 2, taRight = 3 };
