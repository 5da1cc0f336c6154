#pragma once
// The external editor: which file it edits, how its program is started (an argument vector,
// never a shell line) and the questions when that file changed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace compose {

// The editor's file: the item's own text file when it lies inside the mail root, else "Mail.txt"
// in the mail root. A text file elsewhere (a stored record may name any path) is never written.
std::filesystem::path EditorWorkFile(const std::string& textFile, const std::filesystem::path& mailRoot);

// The "EditorPara" setting as arguments: split at blanks, a double-quoted run kept as one
// argument without its quotes.
std::vector<std::string> SplitEditorParameters(std::string_view parameters);

struct EditorLaunch {
    std::string program;
    std::vector<std::string> arguments; // the parameters, then the file as the last argument
};
EditorLaunch MakeEditorLaunch(const std::string& editor, const std::string& parameters,
                              const std::filesystem::path& file);

// The reload offer for a changed editor file, and the second question when the body was changed
// in the window as well.
std::string EditorReloadQuestion(const std::filesystem::path& file);
std::string EditorDiscardQuestion(const std::filesystem::path& file);
std::string EditorFileFailure(const std::filesystem::path& file);

} // namespace compose
