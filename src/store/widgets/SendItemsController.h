#pragma once
// The drafts, sent and pending items: the selected item shown in the text view with its kind
// note, an item opened in the compose window, and a draft's text edited, saved or given up in
// place.

#include <string>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/SendItemRecordFile.h"

namespace store {

class SendItemsController : public frame::CommandOwner {
public:
    SendItemsController(frame::RunContext& run, frame::MainWindowPort& port);

    void RegisterCommands(frame::CommandTable& table) override;

    // How records are read and written in this data folder.
    SendItemFileEnv SendItemEnv() const;
    // A send-item list read again from its folder; its tree row counts its rows.
    void LoadSendItemList(int listId);

    // The selected item shown in the text view with its kind note; an item opened in the compose
    // window by a double click (`byCommand` false) or by commands 1050 (drafts, sent) and 1619
    // (pending).
    void ShowSendItemPreview(const std::string& recordPath);
    void ShowSelectedSendItem(int listId, int row);
    void OpenSendItem(int listId, int row, bool byCommand);
    void OnEditSendItem();    // 1050
    void OnEditPendingItem(); // 1619
    const std::string& shownSendItem() const { return m_shownSendItem; }
    void ForgetShownSendItem() { m_shownSendItem.clear(); }

    // The draft of the drafts list edited in the text view (1080 start or end, 1081 save, 1082
    // cancel); false from ConfirmDiscardDraftEdit when the user keeps a changed draft.
    void OnEditDraftItem();
    void OnSaveDraftItem();
    void OnCancelDraftEdit();
    bool ConfirmDiscardDraftEdit();
    bool IsDraftEditChanged() const;
    int draftEditRow() const { return m_draftEditRow; }

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    std::string m_shownSendItem;
    int m_draftEditRow = -1; // the drafts row whose text is edited
};

} // namespace store
