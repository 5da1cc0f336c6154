// The member commands of a mail-folder roster: a member changed (the From line of its mail
// rewritten) and a member added (a small mail file of its own in the folder), and the right-click
// menus of the page's two lists.

#include <QMenu>

#include <algorithm>

#include <chrono>
#include <ctime>

#include "addressbook/BroadcastMemberMail.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/CDohoUpd.h"
#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "parser/LoadMailMode.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

uint64_t Tick() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

bool BroadcastPage::IsFolderRoster() const {
    return CurrentRoster().kind == RosterChoice::Kind::MailFolder;
}

void BroadcastPage::OnEditRosterItem() {
    const RosterChoice choice = CurrentRoster();
    if (choice.kind == RosterChoice::Kind::File) {
        // The file is opened as it is; what the user changes there shows when it is chosen again.
        if (m_openLog)
            m_openLog(BroadcastFolder(m_run.dataFolder) / choice.name);
        return;
    }
    store::ListPane* roster = Roster();
    const std::vector<int> rows = Selected(store::kBroadcastRosterListId);
    if (!roster || rows.empty() || !IsFolderRoster())
        return;
    const int row = rows.front();
    const std::string mailPath(roster->rows.Cell(row, 2));
    if (mailPath.empty())
        return;
    common::CMailHeader header;
    store::ReadMailFileHeader(mailPath, header, false);
    RosterMemberFields fields{header.fromAddress, header.fromName, header.subject, {}};
    // The mail's text, decoded into a work file of this command's own.
    const std::filesystem::path text = common::GetWorkTempPath(m_run.dataFolder, "Tempdoho.txt");
    const std::filesystem::path attf = common::GetWorkTempPath(m_run.dataFolder, "Attf");
    common::CMailHeader parsed;
    m_port.LoadMailFile(parser::LMF_RAWTEXT, mailPath, text.string(), attf.string(), parsed);
    if (std::optional<std::string> bytes = common::ReadFileBytes(text))
        fields.content = std::move(*bytes);
    std::error_code ec;
    std::filesystem::remove(text, ec);

    CDohoUpd dialog(fields, false, *m_run.prompts, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    // A mail that cannot be rewritten stays as it was; the roster still shows the change until it
    // is loaded again.
    if (!RewriteMemberMailFrom(mailPath, fields.name, fields.address, &m_run.secrets))
        m_port.SetStatusLine("差出人を書き換えられませんでした: " + mailPath);
    roster->rows.SetCell(row, 0, fields.address);
    roster->rows.SetCell(row, 1, fields.name);
    // The roster is read again from the folder's list, so its row shows the new sender too.
    if (store::ListPane* folder = m_run.lists.folders().FindInUseByListId(CurrentRoster().listId))
        SetFolderMemberSender(*folder, mailPath, fields.name, fields.address);
    ShowRosterSelection(store::kBroadcastRosterListId);
}

void BroadcastPage::OnAddFolderRosterItem() {
    store::ListPane* roster = Roster();
    if (!roster || !IsFolderRoster())
        return;
    const RosterChoice choice = CurrentRoster();
    RosterMemberFields fields;
    CDohoUpd dialog(fields, true, *m_run.prompts, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(choice.listId);
    if (!folder || folder->folderPath.empty())
        return;
    const NewMemberMail member{fields.name,    fields.address,     fields.subject,
                               fields.content, std::time(nullptr), Tick()};
    const std::optional<std::filesystem::path> written = WriteNewMemberMail(folder->folderPath, member);
    if (!written)
        return;
    store::ListRow row;
    row.AssignCells({fields.address, fields.name, written->string(), ""});
    roster->rows.Append(std::move(row));
    common::CMailHeader header;
    if (store::ReadMailFileHeader(*written, header, false))
        m_port.AddMailRow(header, choice.listId, true);
    m_port.RefreshTreeCounts();
    UpdateBroadcastControls();
}

void BroadcastPage::OnPreviewRosterItem() {
    const store::ListPane* roster = Roster();
    const std::vector<int> rows = Selected(store::kBroadcastRosterListId);
    frame::ReadingServices* reading = m_port.services().reading;
    if (!roster || rows.empty() || !IsFolderRoster() || !reading)
        return;
    const std::string mailPath(roster->rows.Cell(rows.front(), 2));
    const int listId = CurrentRoster().listId;
    const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(listId);
    if (mailPath.empty() || !folder)
        return;
    // The member's mail opens as any mail of the folder does: in the program's own viewer, whose
    // page runs no script and loads nothing from outside, never in the desktop's browser.
    for (int row = 0; row < folder->rows.Count(); ++row) {
        if (m_port.GetRowFilePath(listId, row) == mailPath) {
            reading->OpenRowInViewer(m_run, m_port, listId, row);
            return;
        }
    }
}

void BroadcastPage::OnDeleteRosterMails() {
    store::ListPane* roster = Roster();
    std::vector<int> rows = Selected(store::kBroadcastRosterListId);
    if (!roster || rows.empty() || !IsFolderRoster())
        return;
    const RosterChoice choice = CurrentRoster();
    if (!m_run.prompts->AskOkCancel("選択しているメールを " + choice.name + " フォルダから削除しますか?"))
        return;
    const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(choice.listId);
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        const std::string mailPath(roster->rows.Cell(row, 2));
        roster->rows.Remove(row);
        if (!folder || !m_deleteMailRow || mailPath.empty())
            continue;
        for (int listRow = folder->rows.Count() - 1; listRow >= 0; --listRow) {
            if (m_port.GetRowFilePath(choice.listId, listRow) == mailPath) {
                m_deleteMailRow(choice.listId, listRow);
                break;
            }
        }
    }
    m_port.RefreshTreeCounts();
    UpdateBroadcastControls();
}

void BroadcastPage::ShowListMenu(int listId, const QPoint& globalPos) {
    QMenu menu;
    const int selected = static_cast<int>(Selected(listId).size());
    if (listId == store::kBroadcastBoxListId) {
        if (selected == 0)
            return;
        menu.addAction(QStringLiteral("このアイテムを削除する"), this, [this] { OnDeleteSendBoxItems(); });
    } else {
        if (m_rosters.empty())
            return;
        RosterMenuKind kind = RosterMenuKind::AddressBook;
        switch (CurrentRoster().kind) {
        case RosterChoice::Kind::File:
            kind = RosterMenuKind::File;
            break;
        case RosterChoice::Kind::MailFolder:
            kind = RosterMenuKind::MailFolder;
            break;
        case RosterChoice::Kind::AddressList:
        case RosterChoice::Kind::GroupList:
            break;
        }
        for (const RosterMenuItem& item : RosterMenuItems(kind, selected))
            menu.addAction(QString::fromStdString(item.text), this,
                           [this, command = item.command] { RunRosterCommand(command); });
    }
    if (!menu.isEmpty())
        menu.exec(globalPos);
}

void BroadcastPage::RunRosterCommand(int command) {
    m_rosterCommands.Dispatch(command);
}

} // namespace addressbook
