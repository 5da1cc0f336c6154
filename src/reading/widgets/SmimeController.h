#pragma once
// The S/MIME commands of the main window: the certificate of the selected mail or certificate
// file (7032), the signed content in a viewer window (7033) and decrypting the selected mail into
// the content view (7034).

#include <memory>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"

namespace frame {
class MailDisplayPort;
} // namespace frame

namespace reading {

class SmimeController : public frame::CommandOwner {
public:
    // `display` is where the window's mail display is found (it may be made after this
    // controller).
    SmimeController(frame::RunContext& run, frame::MainWindowPort& port,
                    frame::MailDisplayPort* const& display);
    static std::unique_ptr<frame::CommandOwner> Make(frame::ControllerWiring& wiring);

    void RegisterCommands(frame::CommandTable& table) override;
    void OnViewCertificate();   // 7032
    void OnViewSignedContent(); // 7033
    void OnDecryptMail();       // 7034

private:
    // The first selected row of the shown list and its file; false when none is selected.
    bool SelectedMail(int& listId, int& row, std::string& path);
    // Where a decrypted mail is shown: the window's display; none without a whole window.
    frame::MailDisplayPort* Display();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    frame::MailDisplayPort* const& m_display;
};

} // namespace reading
