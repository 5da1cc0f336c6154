/*
 * Runs the three S/MIME commands of the main window on the first selected row of the current list.
 * Each handler first resolves that row through SelectedMail. The certificate command either parses
 * a certificate file directly or unwraps the mail through the run's S/MIME session, then shows the
 * chain in a dialog. The signed-content command hands the row to the reading services' viewer. The
 * decrypt command unwraps the mail once to learn its state, then lets the window's display unwrap
 * and show it again.
 */
#include "reading/widgets/SmimeController.h"

#include "common/AtomicFile.h"
#include "common/CryptErrorText.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/WindowAreas.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/widgets/CCertificate.h"

namespace reading {

using namespace frame;

namespace {

constexpr const char* kCaption = "Velmarquist";

} // namespace

// The display is kept as a reference to the caller's pointer, so Display() reads whatever pointer
// is stored there now, including one set after construction.
SmimeController::SmimeController(RunContext& run, MainWindowPort& port, MailDisplayPort* const& display)
    : m_run(run), m_port(port), m_display(display) {}

std::unique_ptr<frame::CommandOwner> SmimeController::Make(frame::ControllerWiring& wiring) {
    return std::make_unique<SmimeController>(wiring.run, wiring.port, wiring.areas.display);
}

MailDisplayPort* SmimeController::Display() {
    return m_display;
}

void SmimeController::RegisterCommands(frame::CommandTable& table) {
    // Each lambda captures this, so the table must not call them after the controller is gone.
    table.Add(kSmimeCertificate, "smime", [this] { OnViewCertificate(); });
    table.Add(kSmimeSignedContent, "smime", [this] { OnViewSignedContent(); });
    table.Add(kSmimeDecrypt, "smime", [this] { OnDecryptMail(); });
}

// On false, listId may already be set while row and path are not; callers only use the outputs
// after true.
bool SmimeController::SelectedMail(int& listId, int& row, std::string& path) {
    listId = m_port.GetCurrentListId();
    const std::vector<int> selected = m_port.SelectedRows(listId);
    if (selected.empty())
        return false;
    row = selected.front();
    path = m_port.GetRowFilePath(listId, row);
    // A row without a file path counts as no selection.
    return !path.empty();
}

void SmimeController::OnViewCertificate() {
    int listId = 0, row = 0;
    std::string path;
    if (!SelectedMail(listId, row, path))
        return;
    std::vector<platform::CertificateFacts> chain;
    std::string verdict;
    // Starts as "no certificate", so a mail that unwraps without error and without a chain still
    // gets a message.
    uint32_t error = common::kCryptErrorNoCertificate;
    if (IsCertificateFileName(path)) {
        const std::optional<std::string> bytes = common::ReadFileBytes(path);
        std::optional<platform::CertificateFacts> facts =
            bytes ? platform::ReadCertificateFile(*bytes) : std::nullopt;
        // With no bytes the error is "read failed"; with bytes that do not parse it is "bad tag".
        // When facts parse, the chain is not empty and this code is not shown.
        error = !bytes ? common::kCryptErrorReadFailed : common::kCryptErrorAsn1BadTag;
        if (facts)
            chain.push_back(std::move(*facts));
    } else {
        // The session gets the run's secrets, so an encrypted mail can be opened to reach its
        // signer chain.
        const parser::SmimeUnwrapResult result = RunSmime(m_run).Unwrap(path, &m_run.secrets);
        chain = result.chain;
        verdict = SmimeStateLine(result);
        // A zero error keeps the "no certificate" code set above.
        if (result.error)
            error = result.error;
    }
    // An empty chain, from either branch, shows only the error text and no dialog.
    if (chain.empty()) {
        m_run.prompts->ShowMessage(common::GetCryptErrorText(error), MessageIcon::Information, kCaption);
        return;
    }
    CCertificate dialog(std::move(chain), verdict, m_port.DialogParent());
    frame::RunDialog(*m_run.prompts, dialog);
}

void SmimeController::OnViewSignedContent() {
    int listId = 0, row = 0;
    std::string path;
    if (!SelectedMail(listId, row, path) || !common::FileExists(path))
        return;
    // The viewer takes a signed mail out of its layers itself and shows the state with it.
    if (frame::ReadingServices* reading = m_port.services().reading)
        reading->OpenRowInViewer(m_run, m_port, listId, row);
}

void SmimeController::OnDecryptMail() {
    int listId = 0, row = 0;
    std::string path;
    if (!SelectedMail(listId, row, path) || !common::FileExists(path))
        return;
    const parser::SmimeUnwrapResult result = RunSmime(m_run).Unwrap(path, &m_run.secrets);
    // A mail that is not encrypted is left alone without any message.
    if (!result.encrypted)
        return;
    if (!result.decrypted) {
        m_run.prompts->ShowMessage("復号化に失敗しました。", MessageIcon::Information, kCaption);
        return;
    }
    // The display unwraps the selected mail the same way and shows it with its state.
    if (frame::MailDisplayPort* display = Display())
        display->ShowSelectedRow(listId, row);
}

} // namespace reading
