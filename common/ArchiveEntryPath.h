// Which entry names of an archive may be extracted below a target folder.
// Window-free text rule.
#pragma once

#include <string>

// True for a relative name made of ordinary parts: not empty, no leading
// separator (root or UNC), no drive or stream colon, no empty part and no part
// made only of dots (".." climbs out; Windows trims trailing dots, so "..."
// would too).
bool IsSafeArchiveEntryPath(const std::wstring& name);
