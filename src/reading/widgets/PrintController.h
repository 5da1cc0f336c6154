#pragma once
// Printing the selected item (1037) and the drafts view's text (1393): mails, sent and pending
// items and HTML drafts print as HTML pages from the safe mail view; plain drafts print as text
// with the program's own page layout, on a background job: the message that the print ended comes
// when it did.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"
#include "platform/BackgroundJob.h"

class QPrinter;

namespace frame {
class MailDisplayPort;
} // namespace frame

namespace reading {

class PrintController : public frame::CommandOwner {
public:
    // `display` is where the mail display that tells whether the HTML part is shown is found
    // (it may be made after this controller); null: none.
    PrintController(frame::RunContext& run, frame::MainWindowPort& port,
                    frame::MailDisplayPort* const* display);
    ~PrintController() override;
    // The window's print commands, reading the window's own mail display.
    static std::unique_ptr<frame::CommandOwner> Make(frame::ControllerWiring& wiring);

    void RegisterCommands(frame::CommandTable& table) override;
    void OnPrint();          // 1037
    void OnPrintDraftText(); // 1393

    // Set on every printer before the print dialog asks the user (tests print into PDF files).
    std::function<void(QPrinter&)> preparePrinter;
    // Where an HTML print's end is told (tests).
    std::function<void(bool ok)> htmlPrintDone;
    // True while a text print runs.
    bool TextPrintRunning() const { return m_textPrint.IsRunning(); }

private:
    const frame::MailDisplayPort* Display() const;
    bool WritePrintHtml(int listId, std::string& page);
    void PrintMailAsHtml(int listId, const std::string& draftPage);
    std::string WriteReceivedMailPage(const std::string& mailPath);
    void PrintHtmlFile(const std::string& page);
    void PrintText();
    void PrintTextOnPrinter(const std::string& text, const std::string& fileName);
    std::unique_ptr<QPrinter> AskPrinter();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    frame::MailDisplayPort* const* m_display;
    QObject m_receiver;                  // where the text print's end is delivered
    platform::BackgroundJob m_textPrint; // last: stops before what its work uses goes
};

} // namespace reading
