// The broadcast page's file commands: roster files imported, written out and removed, body files
// imported, composed, changed and deleted, and the log folder opened. The files themselves are
// read and written by BroadcastRosterFiles and BroadcastBody; here the user is asked and the
// combos follow.

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

#include "addressbook/BroadcastBody.h"
#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "compose/ComposeLaunch.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Utf8Strings.h"

namespace fs = std::filesystem;

namespace addressbook {

namespace {

constexpr const char* kCsvFilter = "csv file (*.csv);;all files (*)";
constexpr const char* kTextFilter = "ﾃｷｽﾄﾌｧｲﾙ (*.txt);;すべてのﾌｧｲﾙ (*)";

using frame::Q;

// The file copied into `folder`, asking before a file of its name there is replaced; nothing when
// the user keeps that file.
std::optional<ImportResult> ImportAsking(const fs::path& source, const fs::path& folder,
                                         frame::UserPrompts& prompts) {
    ImportResult result = ImportBroadcastFile(source, folder, false);
    if (result.kind == ImportResult::Kind::TargetExists) {
        if (!prompts.AskOkCancel("このファイルは同報フォルダに既に存在します、上書きコピーしますか?"))
            return std::nullopt;
        result = ImportBroadcastFile(source, folder, true);
    }
    return result;
}

// The file the user picks to import (empty: none). The chooser opens where the last pick came
// from, and this pick's folder is kept in the settings for the next one.
std::string ChooseImportFile(frame::RunContext& run, const std::string& caption, const std::string& filter) {
    const std::vector<std::string> files =
        run.prompts->ChooseFilesToOpen(caption, filter, run.settings.lastBroadcastFolder);
    if (files.empty())
        return {};
    run.settings.lastBroadcastFolder = fs::path(files.front()).parent_path().string();
    return files.front();
}

void TellCopied(frame::UserPrompts& prompts) {
    prompts.ShowMessage("同報メールフォルダにコピーしました", frame::MessageIcon::Information);
}

} // namespace

void BroadcastPage::OnImportRosterCsv() {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    if (!combo || !PageShown() || m_state != BroadcastRunState::Idle)
        return;
    const std::string file = ChooseImportFile(m_run, "送信名簿のCSVﾌｧｲﾙを選択してください", kCsvFilter);
    if (file.empty())
        return;
    const std::optional<ImportResult> result =
        ImportAsking(file, BroadcastFolder(m_run.dataFolder), *m_run.prompts);
    if (!result)
        return;
    if (result->kind != ImportResult::Kind::Failed) {
        // A roster file already listed (one replaced, or one chosen inside the folder) is chosen,
        // never listed twice; a new one goes right after the address list.
        const auto listed = std::find_if(m_rosters.begin(), m_rosters.end(), [&](const RosterChoice& choice) {
            return choice.kind == RosterChoice::Kind::File && choice.name == result->name;
        });
        int index = static_cast<int>(listed - m_rosters.begin());
        if (listed == m_rosters.end()) {
            index = std::min(1, combo->count());
            const QSignalBlocker quiet(combo);
            combo->insertItem(index, Q(result->name), 0);
            m_rosters.insert(m_rosters.begin() + index, {RosterChoice::Kind::File, result->name, 0});
        }
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
        if (result->kind == ImportResult::Kind::Copied)
            TellCopied(*m_run.prompts);
    }
    OnSelchangeRosterCombo();
}

void BroadcastPage::OnExportRosterCsv() {
    const store::ListPane* roster = Roster();
    if (!roster || m_rosters.empty())
        return;
    const RosterChoice choice = CurrentRoster();
    // A roster file proposes its own name, not that name with ".csv" once more.
    const std::string title =
        choice.kind == RosterChoice::Kind::File ? fs::path(choice.name).stem().string() : choice.name;
    const std::string path =
        m_run.prompts->ChooseSaveFile("書き込むCSVﾌｧｲﾙを選択してください", kCsvFilter,
                                      (BroadcastFolder(m_run.dataFolder) / (title + ".csv")).string());
    if (path.empty())
        return;
    std::error_code ec;
    if (fs::exists(path, ec) &&
        !m_run.prompts->AskOkCancel("既に同名のファイルが存在します。上書きしてもよいですか？"))
        return;
    std::vector<BroadcastRow> rows;
    for (int row = 0; row < roster->rows.Count(); ++row)
        rows.push_back({std::string(roster->rows.Cell(row, 0)), std::string(roster->rows.Cell(row, 1))});
    if (!ExportRosterCsv(path, rows)) {
        m_run.prompts->ShowMessage("書き込みモードでオープンできません\n" + path,
                                   frame::MessageIcon::Information);
        return;
    }
    m_run.prompts->ShowMessage("変換が終了しました", frame::MessageIcon::Information);
}

void BroadcastPage::OnRemoveRosterFile() {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    if (!combo || m_state != BroadcastRunState::Idle)
        return;
    const int index = combo->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_rosters.size()))
        return;
    const RosterChoice choice = m_rosters[static_cast<size_t>(index)];
    switch (choice.kind) {
    case RosterChoice::Kind::File: {
        // The roster's send box stays: a roster file of the same title imported later finds it.
        const fs::path file = BroadcastFolder(m_run.dataFolder) / choice.name;
        if (!m_run.prompts->AskOkCancel(file.string() +
                                        " \nを削除して同報メールの名簿リストからはずしますか?"))
            return;
        std::error_code ec;
        fs::remove(file, ec);
        if (ec) {
            m_port.SetStatusLine("名簿ファイルを削除できませんでした: " + file.string());
            return;
        }
        break;
    }
    case RosterChoice::Kind::MailFolder:
        // The folder and its mails stay; it only leaves the list of rosters.
        if (!RemoveFolderRoster(m_run.lists.folders(), choice.listId, m_run.secrets))
            return;
        break;
    case RosterChoice::Kind::AddressList:
    case RosterChoice::Kind::GroupList:
        return;
    }
    DropRosterItem(index);
}

void BroadcastPage::DropRosterItem(int index) {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    if (!combo)
        return;
    const int count = combo->count();
    {
        const QSignalBlocker quiet(combo);
        combo->removeItem(index);
        m_rosters.erase(m_rosters.begin() + index);
        combo->setCurrentIndex(SelectionAfterRemoval(count, index));
    }
    OnSelchangeRosterCombo();
}

void BroadcastPage::ChooseBody(const std::string& name) {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo));
    if (!combo)
        return;
    int index = combo->findText(Q(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker quiet(combo);
    if (index < 0) {
        index = 0;
        combo->insertItem(index, Q(name));
    }
    combo->setCurrentIndex(index);
    m_run.settings.lastBroadcastText = name;
    ShowBody();
    UpdateBroadcastControls();
}

void BroadcastPage::OnImportBodyFile() {
    if (!PageShown() || m_state != BroadcastRunState::Idle)
        return;
    const std::string file = ChooseImportFile(m_run, "メール本文ファイルを選択してください", kTextFilter);
    if (file.empty())
        return;
    const std::optional<ImportResult> result =
        ImportAsking(file, BroadcastBodyFolder(m_run.dataFolder), *m_run.prompts);
    if (!result || result->kind == ImportResult::Kind::Failed)
        return;
    ChooseBody(result->name);
    if (result->kind == ImportResult::Kind::Copied)
        TellCopied(*m_run.prompts);
}

void BroadcastPage::OnNewBroadcastMail() {
    // Saving the new body writes it into the body folder.
    m_port.OpenComposeWindow(compose::kComposeBroadcast, compose::kSignaturePlain, "", "");
}

void BroadcastPage::OnEditBroadcastMail() {
    if (!m_port.CloseComposeWindow())
        return;
    const fs::path body = BodyPath();
    std::error_code ec;
    if (body.empty() || !fs::is_regular_file(body, ec))
        return;
    m_port.CreateComposeWindow(
        BroadcastBodyEditRecord(body, m_run.dataFolder, m_run.settings.accounts, m_run.lists.folders()));
}

void BroadcastPage::OnDeleteBodyFile() {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo));
    const fs::path body = BodyPath();
    std::error_code ec;
    if (!combo || m_state != BroadcastRunState::Idle || body.empty() || !fs::is_regular_file(body, ec))
        return;
    if (!m_run.prompts->AskOkCancel(body.string() + " \nを削除しますか?"))
        return;
    // An HTML body's folder of inline pictures stays beside it.
    if (!fs::remove(body, ec) || ec) {
        m_port.SetStatusLine("本文ファイルを削除できませんでした: " + body.string());
        return;
    }
    const int index =
        combo->findText(Q(m_run.settings.lastBroadcastText), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int count = combo->count();
    {
        const QSignalBlocker quiet(combo);
        if (index >= 0)
            combo->removeItem(index);
        const int next = index >= 0 ? SelectionAfterRemoval(count, index) : combo->currentIndex();
        combo->setCurrentIndex(next);
        m_run.settings.lastBroadcastText = next >= 0 ? combo->itemText(next).toStdString() : std::string();
    }
    ShowBody();
    UpdateBroadcastControls();
}

void BroadcastPage::ShowBroadcastMail(const fs::path& bodyFile) {
    std::error_code ec;
    if (!PageShown() || !fs::is_regular_file(bodyFile, ec))
        return;
    ChooseBody(bodyFile.filename().string());
}

void BroadcastPage::OnOpenBroadcastLog() {
    const fs::path folder = BroadcastLogFolder(m_run.dataFolder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_run.prompts->ShowMessage("同報メールログファイルがありません", frame::MessageIcon::Information);
        return;
    }
    if (m_openLog)
        m_openLog(folder);
}

void BroadcastPage::OnDblclkBroadcastAttachment() {
    auto* list = qobject_cast<QTreeWidget*>(m_port.Control(addressbook::kBcAttachments));
    const QList<QTreeWidgetItem*> selected = list ? list->selectedItems() : QList<QTreeWidgetItem*>();
    if (selected.isEmpty())
        return;
    // The list also names attachments whose file is gone; those cannot be opened.
    const fs::path file = selected.front()->text(1).toStdString();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        m_run.prompts->ShowMessage("現在この添付ファイルは有効でないか、関連付けされていません",
                                   frame::MessageIcon::Warning);
        return;
    }
    if (m_openLog)
        m_openLog(file);
}

} // namespace addressbook
