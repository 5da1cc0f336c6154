// CMain's core commands: showing and hiding the main buttons, the search view and the tool view,
// signatures into the focused editor, item properties and senders
// added to the address list.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/AccountRecords.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/Signatures.h"
#include "mainwnd/CMain.h"
#include "mainwnd/logic/ItemProperties.h"
#include "mainwnd/logic/SenderEntry.h"
#include "parser/LoadMailMode.h"
#include "platform/FileAttributes.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/RowFiles.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

bool IsSendItemListId(int listId) {
    return listId == store::kDraftsListId || listId == store::kSentListId || listId == store::kPendingListId;
}

// A trash row of a deleted draft, sent or pending item: its file is a record file.
bool IsDeletedSendItem(int listId, uint32_t flags) {
    return listId == store::kTrashListId &&
           (flags & (store::kFlagDraftItem | store::kFlagSentItem | store::kFlagPendingItem)) != 0;
}

} // namespace

void CMain::OnToggleMainButtons() {
    m_run.flags.mainButtonsHidden = m_run.flags.mainButtonsHidden ? 0 : 1;
    OnSize();
    RelayoutPanes();
}

void CMain::OnToggleSearchView() {
    m_run.flags.searchViewHidden = m_run.flags.searchViewHidden ? 0 : 1;
    OnSize();
    RelayoutPanes();
}

void CMain::OnToggleToolView() {
    m_run.flags.toolViewHidden = m_run.flags.toolViewHidden ? 0 : 1;
    RefreshToolView();
}

void CMain::OnHideToolView() {
    m_run.flags.toolViewHidden = 1;
    RefreshToolView();
}

void CMain::RefreshToolView() {
    SwitchView(-1);
    ShowPanePage(m_run.view.viewKind);
    // The side panel's width goes to the lists or comes back from them.
    OnSize();
    SetStatusText(m_statusText);
}

void CMain::InsertSignatureIntoFocus(int n) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || n < 0 || n >= common::kSignatureCount)
        return;
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    const std::string& body = signatures.texts[static_cast<size_t>(n)];
    if (body.empty())
        return;
    const QString text = QString::fromStdString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each editor replaces its selection as one step its undo can take back. A read-only view
    // (the text content view while no draft is edited) takes nothing.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (!line->isReadOnly())
            line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        if (!plain->isReadOnly())
            plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        if (!rich->isReadOnly())
            rich->insertPlainText(text);
    }
}

void CMain::ShowItemProperties(int listId) {
    const std::vector<int> rows = SelectedRows(listId);
    if (rows.empty())
        return;
    const int row = rows.front();
    ItemProperties properties;
    properties.listId = listId;
    properties.filePath = GetRowFilePath(listId, row);
    if (properties.filePath.empty() || !common::FileExists(properties.filePath))
        return;
    const uint32_t flags = store::IsMailListId(listId) ? GetRowFlags(listId, row) : 0;
    properties.kindText = ItemKindText(listId, flags, common::GetFileNameOfPath(properties.filePath));
    const int64_t size = static_cast<int64_t>(common::GetFileSizeOf(properties.filePath));
    if (IsSendItemListId(listId) || IsDeletedSendItem(listId, flags)) {
        common::SendItemRecord record;
        store::ReadSendItemRecord(properties.filePath, record, SendItemEnv());
        properties.details = SendItemDetails(record, size);
    } else if (store::IsReceivedMailListId(listId) &&
               (listId != store::kTrashListId || store::HasNoMoveFlags(flags))) {
        common::CMailHeader header;
        LoadMailFile(parser::LMF_HEADERONLY, properties.filePath, "", "", header);
        const store::ListPane* pane = FindList(listId);
        const std::string& replyCell =
            pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kReply));
        const std::string& markCell =
            pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kMark));
        properties.details = MailDetails(header, store::ReplyStateFromSymbol(replyCell),
                                         store::MarkIndexFromSymbol(markCell), size);
    } else {
        properties.details = {{"サイズ", ByteCountText(size)}};
    }
    if (ReadingServices* reading = m_options.services.reading)
        reading->ShowItemProperties(*this, properties);
}

} // namespace mainwnd
