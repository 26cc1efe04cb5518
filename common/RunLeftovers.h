// What one run of the program leaves behind while it works, named so that a
// later start can tell it apart and remove what a killed run left: results
// under a partial name beside their final name, the build's own folder below
// the shared temporary root, and a mark in its unique temporary folder. Each
// name carries the run's tag (process id and start time), so a folder or file
// of a copy that still runs is never touched.
#pragma once

#include <string>

// The tag of a run: "~sf-<process id>-<start time, 16 hex digits>" of the
// given process handle; this process's own once per run.
std::wstring RunTagOf(void* process);
const std::wstring& ThisRunTag();

// Whether the run a tag names still runs. A process that cannot be looked at
// counts as running; one that ended, or a process id now held by a process
// started at another time, does not.
bool RunTagAlive(const std::wstring& tag);

// The tag a name carries (a run folder "~sf-...", a mark "~sf-....run", or a
// partial file "<name>.~sf-....part" with anything a writer adds after it);
// empty when it carries none.
std::wstring RunTagOfName(const std::wstring& name);

// The name a result is written under until it is complete: beside the final
// one (same folder, so the last step is a rename on the same volume).
std::wstring PartialPathOf(const std::wstring& finalPath);

// Gives a complete partial file its final name, replacing a file there only
// when `replace`; written through before it returns. A rename refused while
// another program has either file open is tried again for about two seconds.
// False (the partial left for the caller) when that fails.
bool GiveFinalName(const std::wstring& partial, const std::wstring& finalPath, bool replace);

// This run's own folder inside `parent` (with a trailing backslash); nothing
// is created.
std::wstring RunFolderIn(const std::wstring& parent);

// Deletes a folder with its content and, when it is a run folder, its parent
// too once that is left empty.
void RemoveRunFolder(const std::wstring& folder);

// Marks a folder this run made under another naming as this run's.
void MarkRunFolder(const std::wstring& folder);

// Start-up clean-up of runs that ended, each quick and limited to its own names:
// - the partial files directly in `folder`;
// - the run folders directly in `parent`;
// - the folders in `parent` matching `pattern` that hold the mark of an ended run.
void RemoveEndedPartials(const std::wstring& folder);
void RemoveEndedRunFolders(const std::wstring& parent);
void RemoveEndedMarkedFolders(const std::wstring& parent, const std::wstring& pattern);
