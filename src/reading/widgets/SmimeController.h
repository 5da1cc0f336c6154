#pragma once
// The S/MIME commands of the main window: the certificate of the selected mail or certificate
// file (7032), the signed content in a viewer window (7033) and decrypting the selected mail into
// the content view (7034).

#include <memory>

#include "frame/CommandTable.h"
#include "frame/MainWindowPort.h"
#include "frame/RunContext.h"

namespace frame {
class MailDisplayPort;
} // namespace frame

namespace reading {

class SmimeController : public frame::CommandOwner {
public:
    SmimeController(frame::RunContext& run, frame::MainWindowPort& port);
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& port);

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
};

} // namespace reading
