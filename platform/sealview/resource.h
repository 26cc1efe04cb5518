/*
 * Numeric identifiers of the player's icon, password dialog and its controls.
 */
#pragma once
#define IDI_SEALVIEW 1
#define IDD_PASSWORD 100
#define IDC_PASSWORD 101
#define IDC_PROMPT 102
