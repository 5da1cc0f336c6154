#pragma once
// The run's settings at start and end: the defaults, the settings files read into the run, the
// view the last run left, and the files a run keeps in the data folder.

#include <filesystem>

#include "frame/RunContext.h"
#include "store/MailFlagsUpdate.h"

namespace frame {

// The hand-off file of a "mailto:" command line, in the data folder.
constexpr const char* kHandOffFileName = "Temp.cmd";
// Present while a run is active; found at start, the last run did not end normally.
constexpr const char* kEndMarkerName = "EndConfirm";

std::filesystem::path HandOffPath(const RunContext& run);
std::filesystem::path EndMarkerPath(const RunContext& run);

// The flags and view of a run that starts.
void ResetRunState(RunContext& run);
// The settings at their defaults for this data folder (the colour style is kept: the start's
// dialogs are drawn in it).
void ApplyDefaultSettings(RunContext& run);
// Reads the settings files into the run and the view they remember; answers the list rebuild
// reason (0 none, 1 settings missing or last run cut off, 2 another version wrote them).
int ReadRunSettings(RunContext& run);
// Paths on the start drive follow the drive the program started from.
void ApplyPortablePaths(RunContext& run);
// A remembered view whose tree item is hidden, or that cannot be shown at start, becomes the
// mail folder view; a folder out of range becomes the first.
void CorrectStartView(RunContext& run);
// The view state goes into the settings' "last condition" and window fields.
void WriteViewStateToSettings(RunContext& run);

// What a rename of a mail's state needs to know of the run.
store::MailFlagsContext MailFlagsContextOf(const RunContext& run);

} // namespace frame
