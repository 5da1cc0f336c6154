#pragma once
// Saving mails of the current list into ordinary files: the shown mail as an HTML page that
// carries its pictures, a mail as a plain-text file, and the selected mails as ".eml" files on the
// desktop (plain even when stored sealed).

#include <memory>
#include <string>

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {

class MainWindowPort;
struct RunContext;

inline constexpr int kCmdSaveAsHtml = 32923; // "名前を付けてHTML保存(&H)..."
inline constexpr int kCmdSaveAsText = 32788; // "名前を付けてテキスト保存(&A)..."
inline constexpr int kCmdSaveEmlToDesktop = 1043; // "このメールをデスクトップにエクスポートする(&V)"

inline constexpr const char* kSaveOneItemText = "保存するアイテムを１つだけ選択してください";
inline constexpr const char* kSaveReplaceQuestion = "同一ファイルが存在します。上書きしますか？";
inline constexpr const char* kSaveReplaceCaption = "上書き確認";
inline constexpr const char* kExportReplaceQuestion = "既に存在します、上書きしてもよいですか？";

class MailSaveController : public CommandOwner {
public:
    MailSaveController(RunContext& run, MainWindowPort& window);
    static std::unique_ptr<CommandOwner> Make(RunContext& run, MainWindowPort& window);

    void RegisterCommands(CommandTable& table) override;

    void OnSaveAsHtml();
    void OnSaveAsText();
    void OnSaveEmlToDesktop();

private:
    // The one selected row's file of a received-mail list and the file the user chose for it
    // (extension `extension`); empty when the command stops. `tellWrongView` shows the one-item
    // message also when the list holds no received mail.
    struct Choice {
        std::string mailPath;
        std::string target;
    };
    Choice ChooseTarget(const char* extension, bool tellWrongView);
    std::string RowSubject(int listId, int row);
    void ReportFailure(const std::string& text);

    RunContext& m_run;
    MainWindowPort& m_window;
};

} // namespace mainwnd
