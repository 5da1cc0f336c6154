/*
 * Connects the web-mail history dialogs to the tab strip through WebHistoryHost. Each command runs
 * a modal dialog and returns at once unless it is accepted. The pure table functions
 * (ApplyWebHistoryEdit, StoreWebLogin) then change the history. Finally the host's URL combo and
 * tabs are brought in line with the outcome.
 */
#include "reading/widgets/WebHistoryController.h"

#include <QDialog>

#include <algorithm>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "reading/WebHistoryEditor.h"
#include "reading/WebHistoryTable.h"
#include "reading/widgets/CIdPass.h"
#include "reading/widgets/CTHist.h"

namespace reading {

WebHistoryController::WebHistoryController(WebHistoryHost& host, frame::UserPrompts& prompts,
                                           std::filesystem::path dataFolder)
    : m_host(host), m_prompts(prompts), m_dataFolder(std::move(dataFolder)) {}

void WebHistoryController::OnEditUrlHistory() {
    common::CUrlHistoryTable& history = m_host.history();
    CTHist editor(history, m_host.HomeUrl(), m_host.HomeName(), m_dataFolder, m_prompts);
    // On Cancel nothing of the history, combo or tabs changes.
    if (frame::RunDialog(m_prompts, editor) != QDialog::Accepted)
        return;
    std::vector<std::string> iconsToDelete;
    // Result also fills iconsToDelete, which ApplyWebHistoryEdit receives with the edited table.
    const common::CUrlHistoryTable edited = editor.Result(iconsToDelete);
    reading::WebUrlRows rows;
    const reading::WebHistoryEditOutcome outcome =
        reading::ApplyWebHistoryEdit(history, rows, m_dataFolder, m_host.HomeUrl(), edited, iconsToDelete,
                                     editor.jumped(), editor.jumpEntry(), m_host.SelectedUrlRowText());
    // The combo is refilled before the tabs change, so its row choice reflects the table just
    // applied.
    m_host.FillUrlRows(outcome.selectRow);
    if (outcome.changed)
        m_host.RebuildWebTabs();
    // Without a jump, the current tab loads its own URL. With a jump, the tab is shown without
    // navigating and then sent to the jump URL, so it loads only once.
    if (!outcome.jump) {
        m_host.ShowCurrentWebTab(true);
        return;
    }
    m_host.SelectWebTab(outcome.jumpTab);
    m_host.ShowCurrentWebTab(false);
    m_host.NavigateCurrentTab(outcome.jumpUrl);
}

void WebHistoryController::SetWebTabLogin(int kind) {
    common::CUrlHistoryTable& history = m_host.history();
    const int tab = m_host.SelectedTab();
    const std::string url = m_host.TabAddress(tab);
    // A negative entry means the tab has no history entry: the dialog then starts empty with flag
    // 0.
    const int entry = reading::FindWebTabIndex(history, tab);
    // Kind 1 edits the ID (logins); any other kind edits the password.
    const std::string initial = entry < 0   ? std::string()
                                : kind == 1 ? history.logins[entry]
                                            : history.passwords[entry];
    CIdPass dialog(kind, QString::fromStdString(url), entry < 0 ? 0 : history.tabFlags[entry],
                   QString::fromStdString(initial));
    if (frame::RunDialog(m_prompts, dialog) != QDialog::Accepted)
        return;
    const reading::WebLoginStore stored =
        reading::StoreWebLogin(history, tab, url, kind, dialog.resultText().toStdString(), dialog.tabFlag());
    // A newly created entry's URL is also put into the combo.
    if (stored.newEntry)
        m_host.InsertUrlRow(history.urls[stored.entry]);
    if (stored.becameTab) {
        // A new entry ends the table, so its tab comes after every other.
        m_host.AppendWebTab(stored.tabKey);
    } else if (stored.tabsChanged) {
        // The tab's entry is no tab any more: the later tabs move up.
        m_host.RebuildWebTabs();
        // The old position is kept unless the value AssignWebTabKeys returns after renumbering the
        // keys is smaller.
        m_host.SelectWebTab(std::min(tab, reading::AssignWebTabKeys(history)));
        m_host.ShowCurrentWebTab(true);
    }
    // The message from StoreWebLogin is shown only when it is not empty.
    if (!stored.message.empty())
        m_prompts.ShowMessage(stored.message, frame::MessageIcon::Information);
}

} // namespace reading
