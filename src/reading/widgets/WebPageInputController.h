#pragma once
// The web-mail view's page-input commands: signatures (1803, 1809, 1810) and a Tab (1804) into the
// selected tab's page, the address window beside it (1816), a stored ID or password typed into
// the page (1800, 1801) only when the page is of the login's site.

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

#include "common/WebTables.h"
#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "reading/widgets/WebPageInput.h"
#include "reading/widgets/WebTabPage.h"

namespace frame {
class AddressPicker;
} // namespace frame

namespace reading {

class ReadingService;

class WebPageInputController : public QObject, public frame::CommandOwner {
    Q_OBJECT
public:
    // Without a reading side (null) there is no page to type into.
    WebPageInputController(frame::RunContext& run, frame::MainWindowPort& port, ReadingService* reading,
                           QObject* parent = nullptr);
    ~WebPageInputController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    // Signature n (0-2) at the cursor of the selected page's focused field; the third one does
    // nothing while Shift is held.
    void OnInsertSignature(int n);
    // Tab in the selected page: the focus goes to its next field.
    void OnWebTabKey();
    // The address window beside the page (made anew when it was hidden, else brought forward).
    void OnShowAddressWindow();
    // Types the ID (kind 1) or password (kind 0) stored for the selected page.
    void TypeWebLoginForPage(int kind);

    // Text at the cursor of the selected page's focused field.
    void PasteIntoWebPage(const std::string& text);
    // Text appended to the selected page's focused field, after a "," when the field has text.
    void AppendToWebPageField(const std::string& text);
    bool typing() const { return m_typing && m_typing->running(); }

private:
    // The reading side's tab strip, looked up when a command runs: it is made after the
    // controllers.
    IWebTabStrip* Strip() const;
    IWebTabPage* SelectedPage() const;
    std::string SignatureText(int n) const;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    ReadingService* m_reading;
    QPointer<WebLoginTyping> m_typing;
    QPointer<QWidget> m_addressWindow;
};

} // namespace reading
