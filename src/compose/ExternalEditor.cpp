/*
 * Prepares what launching an external editor on the mail text needs: the work file, the argument
 * list and the questions shown around the edit. The record's text file is used only when it
 * resolves inside the mail root, else Mail.txt there. MakeEditorLaunch splits the configured
 * parameters and appends the work file as the last argument.
 */
#include "compose/ExternalEditor.h"

#include <system_error>

namespace fs = std::filesystem;

namespace compose {

namespace {

// Both paths made absolute and free of "." and ".." (symbolic links followed where they exist).
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // When either step fails, the path is only normalized lexically, so a relative path stays
    // relative.
    return ec ? path.lexically_normal() : resolved;
}

bool LiesInside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = Resolved(file).lexically_relative(Resolved(folder));
    // A relative path starting with ".." lies outside the folder, "." is the folder itself, and an
    // empty result means no relative path exists.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

fs::path EditorWorkFile(const std::string& textFile, const fs::path& mailRoot) {
    if (!textFile.empty() && LiesInside(textFile, mailRoot))
        return textFile;
    return mailRoot / "Mail.txt";
}

// Quotes group their contents and are dropped. An empty pair still makes an argument: -a "" "x y"
// gives "-a", "" and "x y".
std::vector<std::string> SplitEditorParameters(std::string_view parameters) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    bool started = false;
    for (char c : parameters) {
        if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (started)
                arguments.push_back(std::move(current));
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.push_back(std::move(current));
    return arguments;
}

EditorLaunch MakeEditorLaunch(const std::string& editor, const std::string& parameters,
                              const fs::path& file) {
    EditorLaunch launch;
    launch.program = editor;
    launch.arguments = SplitEditorParameters(parameters);
    launch.arguments.push_back(file.string());
    return launch;
}

std::string EditorReloadQuestion(const fs::path& file) {
    return file.string() + "\n\nこのファイルは更新されています。再読み込みしますか？";
}

std::string EditorDiscardQuestion(const fs::path& file) {
    return file.string() + "\n\n修正が無効になりますが、再読み込みしますか？";
}

std::string EditorFileFailure(const fs::path& file) {
    return "編集ファイル " + file.string() + " の作成に失敗しました。\n外部エディターの起動に失敗しました。";
}

} // namespace compose
