// CMain's list files: every list written back at the end of a run, each file replaced whole.

#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "store/ListFileSave.h"

namespace mainwnd {

void CMain::SaveAllListFiles() {
    const store::SelectedRowsFn selectedRows = [this](const store::ListPane& pane) {
        return m_listWidgets ? m_listWidgets->SelectedRows(&pane) : std::vector<int>{};
    };
    // The other program's folders come with their import; until then their view is not in use.
    for (const store::ListFileResult& result :
         store::SaveAllListFiles(m_lists, selectedRows, m_secrets, false)) {
        const std::string message = store::ListFileMessage(result);
        if (!message.empty())
            ShowMessageBox(this, QString::fromStdString(message), MessageIcon::Warning);
    }
}

} // namespace mainwnd
