#pragma once
// The S/MIME commands of the main window: the certificate of the selected mail or certificate
// file (7032), the signed content in a viewer window (7033) and decrypting the selected mail into
// the content view (7034).

#include <memory>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace mainwnd {
class MailDisplayPort;
}

namespace reading {

class SmimeController : public mainwnd::CommandOwner {
public:
    SmimeController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port);
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& port);

    void RegisterCommands(mainwnd::CommandTable& table) override;
    void OnViewCertificate();   // 7032
    void OnViewSignedContent(); // 7033
    void OnDecryptMail();       // 7034

private:
    // The first selected row of the shown list and its file; false when none is selected.
    bool SelectedMail(int& listId, int& row, std::string& path);
    // Where a decrypted mail is shown: the window's display; none without a whole window.
    mainwnd::MailDisplayPort* Display();

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_port;
};

} // namespace reading
