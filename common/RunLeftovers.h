// What one run of the program leaves behind while it works, named so that a
// later start can tell it apart and remove what a killed run left: results
// under a partial name beside their final name, the build's own folder below
// the shared temporary root, and a mark in its unique temporary folder. Each
// name carries the run's tag (process id and start time), so a folder or file
// of a copy that still runs is never touched.
#pragma once

#include <cstddef>
#include <string>

// The tag of a run: "~sf-<process id>-<start time, 16 hex digits>" of the
// given process handle; this process's own once per run.
std::wstring RunTagOf(void* process);
const std::wstring& ThisRunTag();

// The short form of a tag, for partial names where a path has no room for
// the whole one: "~sf" and eight base-32 digits (the process id and eight
// bits of the start time); empty for a text that is no tag.
std::wstring ShortRunTag(const std::wstring& tag);

// Whether the run a tag (whole or short) names still runs. A process that
// cannot be looked at counts as running; one that ended, or a process id now
// held by a process started at another time, does not. (A short tag tells
// start times apart by eight bits: rarely, an ended run's counts as running.)
bool RunTagAlive(const std::wstring& tag);

// The tag a name carries (a run folder "~sf-...", a mark "~sf-....run", or a
// partial file "<name>.<tag>.part" or "~sf<digits>.part", with anything a
// writer adds after it); empty when it carries none.
std::wstring RunTagOfName(const std::wstring& name);

// The name a result is written under until it is complete: beside the final
// one (same folder, so the last step is a rename on the same volume),
// "<name>.<tag>.part". Where the path leaves no room for that, the short tag
// follows as much of the name as fits: a final path within the limits
// (MAX_PATH - 1 characters, 255 for the name, each less the `writerAdds`
// characters its writer appends for a temporary file of its own) gets a
// partial path within them too, or itself where not even the short form fits.
std::wstring PartialPathOf(const std::wstring& finalPath, size_t writerAdds = 0);

// Gives a complete partial file its final name, replacing a file there only
// when `replace`; written through before it returns. A rename refused while
// another program has either file open is tried again for about two seconds.
// False (the partial left for the caller) when that fails; true at once for
// a file written under its final name.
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
