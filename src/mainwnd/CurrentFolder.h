#pragma once
// Making a mail folder the current one: its list id and ordinal go into the view state, and the
// ordinal is remembered as the last receive folder or the last other folder.

namespace frame {
struct RunContext;
} // namespace frame

namespace mainwnd {

// Nothing changes when `listId` is no folder.
void SelectCurrentFolder(frame::RunContext& run, int listId);

} // namespace mainwnd
