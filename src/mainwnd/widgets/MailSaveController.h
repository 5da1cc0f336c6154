#pragma once
// Saving mails of the current list into ordinary files: the shown mail as an HTML page that
// carries its pictures, a mail as a plain-text file, and the selected mails as ".eml" files on the
// desktop (plain even when stored sealed).

#include <memory>
#include <string>

#include "frame/CommandTable.h"
#include "mainwnd/MenuBarTable.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

inline constexpr const char* kSaveOneItemText = "保存するアイテムを１つだけ選択してください";
inline constexpr const char* kSaveReplaceQuestion = "同一ファイルが存在します。上書きしますか？";
inline constexpr const char* kSaveReplaceCaption = "上書き確認";
inline constexpr const char* kExportReplaceQuestion = "既に存在します、上書きしてもよいですか？";

class MailSaveController : public frame::CommandOwner {
public:
    MailSaveController(frame::RunContext& run, frame::MainWindowPort& window);
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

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

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace mainwnd
