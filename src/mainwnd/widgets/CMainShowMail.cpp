// CMain's part in showing the selected row: the row is remembered, the mail lists go to the mail
// display, a draft to the text view and a group list to the group pane; a draft whose file has
// gone offers the rebuild.

#include "addressbook/widgets/AddressBookPanes.h"
#include "common/PathUtil.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemPaths.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/RebuildController.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

namespace {

constexpr const char* kListMismatchQuestion =
    "メールリストとメールファイル関係に矛盾を検出しました。\n直ちにメールリストの再構築を行いますか？";
constexpr const char* kAddressMismatchQuestion =
    "リストとファイルの関係に矛盾を検出しました。\n直ちにリストの再構築を行いますか？";

} // namespace

void CMain::UpdateItemView(int listId, int row) {
    for (int id : {reading::kSaveAttachments, reading::kSmimeCertificate, reading::kSmimeSignedContent,
                   reading::kSmimeDecrypt})
        SetControlShown(id, false);
    if (m_run.flags.startupUnfinished)
        return;
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    if (row < 0 && pane->rows.Count() > 0) {
        const std::vector<int> selected = SelectedRows(listId);
        row = selected.empty() ? 0 : selected.front();
        if (selected.empty() && m_listWidgets)
            m_listWidgets->SelectRow(pane, row);
    }
    const bool rowSelected = row >= 0 && row < pane->rows.Count();
    pane->lastSelectedRow = rowSelected ? row : -1;

    if (m_areas->display && m_areas->display->ShowSelectedRow(listId, row)) {
        // The mail lists are the display's.
    } else if (listId == store::kDraftsListId && rowSelected) {
        const std::string path = GetRowFilePath(listId, row);
        if (!common::FileExists(path) && m_run.prompts->AskOkCancel(kListMismatchQuestion, "") &&
            listId == GetCurrentListId())
            m_store->rebuild->OnRebuildCurrentList();
        m_store->sendItems->ShowSelectedSendItem(listId, row);
        pane->shownMailFile = path;
    } else if (listId == store::kAddressListId && rowSelected) {
        const std::string path = GetRowFilePath(listId, row);
        pane->shownMailFile = path;
        addressbook::ShowSelectedGroupList(m_run, *this, row);
        // A row whose card or group file is gone: the list no longer shows the address book.
        if (!path.empty() && !common::FileExists(path) &&
            m_run.prompts->AskOkCancel(kAddressMismatchQuestion, "") && listId == GetCurrentListId())
            m_store->rebuild->OnRebuildCurrentList();
    }
    UpdateButtonBar();
}

void CMain::ShowSendItemPreview(const std::string& recordPath) {
    m_store->sendItems->ShowSendItemPreview(recordPath);
}

} // namespace mainwnd
