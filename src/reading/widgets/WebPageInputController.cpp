/*
 * Turns the web-mail page-input commands into actions on the strip's selected page. Each handler
 * looks up the page when it runs, focuses the page's view, and hands text or a Tab to the script
 * helpers of WebPageInput. Signature texts are loaded from the data folder on every use, and their
 * CR LF becomes LF. A login typing run is held through a guarded pointer, so a second request is
 * refused while one runs. The address picker is a top-level window that this controller deletes
 * when it is found hidden, or when the controller itself goes.
 */
#include "reading/widgets/WebPageInputController.h"

#include <QWidget>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/Services.h"
#include "reading/WebMailIds.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/ReadingService.h"

namespace reading {

namespace {

// Owner tag passed with every command this controller adds to the table.
constexpr const char* kOwner = "web-input";

// Puts keyboard focus on the page's view before text goes in; a page whose view() is null is left
// unfocused and still gets the script.
void FocusPage(IWebTabPage& page) {
    if (QWidget* view = page.view())
        view->setFocus(Qt::OtherFocusReason);
}

// For example "Name\r\nMail" reaches the page as "Name\nMail"; a lone CR or LF passes unchanged.
QString PageText(const std::string& text) {
    // Signatures are kept with CR LF; a page's field takes line feeds.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// m_reading may be null; every command then finds no strip and does nothing.
WebPageInputController::WebPageInputController(frame::RunContext& run, frame::MainWindowPort& port,
                                               ReadingService* reading, QObject* parent)
    : QObject(parent), m_run(run), m_port(port), m_reading(reading) {}

// Null when there is no reading side, or when the reading side has no strip yet.
IWebTabStrip* WebPageInputController::Strip() const {
    return m_reading ? m_reading->webTabs() : nullptr;
}

// The picker is made without a parent, so nothing else deletes it; data() is null when it is
// already gone, and deleting null does nothing.
WebPageInputController::~WebPageInputController() {
    delete m_addressWindow.data();
}

// The three signature commands map to indices 0, 1 and 2; the ID and password commands map to
// kinds 1 and 0.
void WebPageInputController::RegisterCommands(frame::CommandTable& table) {
    table.Add(reading::kWebSignature1, kOwner, [this] { OnInsertSignature(0); });
    table.Add(reading::kWebSignature2, kOwner, [this] { OnInsertSignature(1); });
    table.Add(reading::kWebSignature3, kOwner, [this] { OnInsertSignature(2); });
    table.Add(reading::kWebTabKey, kOwner, [this] { OnWebTabKey(); });
    table.Add(reading::kWebAddressList, kOwner, [this] { OnShowAddressWindow(); });
    table.Add(reading::kWebId, kOwner, [this] { TypeWebLoginForPage(1); });
    table.Add(reading::kWebPassword, kOwner, [this] { TypeWebLoginForPage(0); });
}

// -1 from a missing strip or an empty selection gives null. Page() may also give null for a tab
// whose view was never made, so callers check the result.
IWebTabPage* WebPageInputController::SelectedPage() const {
    IWebTabStrip* strip = Strip();
    const int selected = strip ? strip->SelectedTab() : -1;
    return selected >= 0 ? strip->Page(selected) : nullptr;
}

// An index outside 0..kSignatureCount-1 gives an empty string, which PasteIntoWebPage treats as
// nothing to paste.
std::string WebPageInputController::SignatureText(int n) const {
    if (n < 0 || n >= common::kSignatureCount)
        return {};
    // Read afresh each time: the signatures page may have changed them.
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    return signatures.texts[static_cast<size_t>(n)];
}

// Only the third signature looks at Shift; with no prompts object the Shift check is skipped and
// the text goes in.
void WebPageInputController::OnInsertSignature(int n) {
    if (n == 2 && m_run.prompts && m_run.prompts->IsShiftHeld())
        return;
    PasteIntoWebPage(SignatureText(n));
}

// An empty origin puts no site restriction on the insertion, and the result is not waited for.
void WebPageInputController::PasteIntoWebPage(const std::string& text) {
    IWebTabPage* page = SelectedPage();
    if (!page || text.empty())
        return;
    FocusPage(*page);
    InsertIntoField(*page, PageText(text), QString());
}

void WebPageInputController::AppendToWebPageField(const std::string& text) {
    IWebTabPage* page = SelectedPage();
    if (!page || text.empty())
        return;
    FocusPage(*page);
    AppendToField(*page, PageText(text));
}

void WebPageInputController::OnWebTabKey() {
    IWebTabPage* page = SelectedPage();
    if (!page)
        return;
    FocusPage(*page);
    MoveToNextField(*page, QString());
}

// While a run is still typing, the request is dropped. Otherwise the previous, finished run is
// deleted first. m_typing becomes null when TypeLoginIntoSelectedPage types nothing.
void WebPageInputController::TypeWebLoginForPage(int kind) {
    IWebTabStrip* strip = Strip();
    if (!strip || typing())
        return;
    delete m_typing.data();
    m_typing = TypeLoginIntoSelectedPage(*strip, m_run.prompts, kind, this);
}

// A picker the user has closed is hidden but still alive: it is deleted and made anew. A visible
// one is only raised and activated.
void WebPageInputController::OnShowAddressWindow() {
    if (m_addressWindow && !m_addressWindow->isVisible())
        delete m_addressWindow.data(); // the picker keeps its rectangle in the run as it ends
    if (m_addressWindow) {
        m_addressWindow->raise();
        m_addressWindow->activateWindow();
        return;
    }
    // The service may be empty, and then there is no address window.
    const frame::AddressPickerMaker& make = m_port.services().newAddressPicker;
    if (!make)
        return;
    // A window of its own on the desktop, beside the page, not a child of the main window.
    frame::AddressPicker* picker = make(m_run, m_port, frame::AddressPicker::kModeWebMail, false, nullptr);
    if (!picker)
        return;
    // The picker asks through these whether a page can take addresses, and it sends chosen
    // addresses down the append path, so each one lands after a comma in the focused field.
    picker->webMailShown = [this] { return SelectedPage() != nullptr; };
    picker->insertIntoWebPage = [this](const std::string& text) { AppendToWebPageField(text); };
    m_addressWindow = picker;
    picker->show();
}

} // namespace reading
