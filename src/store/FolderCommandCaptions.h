#pragma once
// The menu captions of the folder commands. The command table's rows and the folder tree's popup
// show the same text, so it is kept once, here.

namespace store {

// The caption of a folder command, "&" before the access key; empty for another command.
const char* FolderCommandCaption(int command);

} // namespace store
