#pragma once
// Printing the selected item (1037) and the drafts view's text (1393): mails, sent and pending
// items and HTML drafts print as HTML pages from the safe mail view; plain drafts print as text
// with the program's own page layout.

#include <functional>
#include <memory>
#include <string>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

class QPrinter;

namespace mainwnd {
class MailDisplayPort;
}

namespace reading {

class PrintController : public mainwnd::CommandOwner {
public:
    PrintController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                    const mainwnd::MailDisplayPort* display);
    // `display` tells whether the HTML part is shown; null: the window's own.
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& port);

    void RegisterCommands(mainwnd::CommandTable& table) override;
    void OnPrint();          // 1037
    void OnPrintDraftText(); // 1393

    // Set on every printer before the print dialog asks the user (tests print into PDF files).
    std::function<void(QPrinter&)> preparePrinter;
    // Where an HTML print's end is told (tests).
    std::function<void(bool ok)> htmlPrintDone;

private:
    const mainwnd::MailDisplayPort* Display() const;
    bool WritePrintHtml(int listId, std::string& page);
    void PrintMailAsHtml(int listId, const std::string& draftPage);
    std::string WriteReceivedMailPage(const std::string& mailPath);
    void PrintHtmlFile(const std::string& page);
    void PrintText();
    void PrintTextOnPrinter(const std::string& text, const std::string& fileName);
    std::unique_ptr<QPrinter> AskPrinter();

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_port;
    const mainwnd::MailDisplayPort* m_display;
};

} // namespace reading
