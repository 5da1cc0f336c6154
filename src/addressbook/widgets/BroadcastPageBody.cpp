// The broadcast page's body half as far as the page shows it (the chosen body file's fields and
// attachments) and the two combos' tool tips.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "addressbook/BroadcastBody.h"
#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Utf8Strings.h"

namespace addressbook {

namespace {

using frame::Q;

} // namespace

// The base text comes first, and a second line names the chosen roster's kind. A file roster shows
// its full path in the broadcast folder; a mail-folder roster shows its folder path only while a
// folder in use still has that list id, and otherwise shows only the base text.
std::string BroadcastPage::RosterToolTip() const {
    std::string tip = "同報メール名簿の一覧です";
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    // With no combo, or with nothing chosen in it, the tip says only what the combo lists.
    if (!combo || combo->currentIndex() < 0)
        return tip;
    const RosterChoice choice = CurrentRoster();
    switch (choice.kind) {
    case RosterChoice::Kind::AddressList:
        return tip + "\n現在は宛先リストを選択中です";
    case RosterChoice::Kind::GroupList:
        return tip + "\n現在はグループリストを選択中です";
    case RosterChoice::Kind::File:
        return tip + "\n現在選択中のファイルは\n" +
               (BroadcastFolder(m_run.dataFolder) / choice.name).string();
    case RosterChoice::Kind::MailFolder:
        if (const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(choice.listId))
            return tip + "\n現在選択中のフォルダは\n" + folder->folderPath;
        return tip;
    }
    return tip;
}

std::string BroadcastPage::BodyToolTip() const {
    std::string tip = "同報メール本文の一覧です";
    const std::filesystem::path body = BodyPath();
    if (!body.empty())
        tip += "\n現在選択中のファイルは\n" + body.string();
    return tip;
}

// Empty when the settings remember no body name. Otherwise the name is joined to the body folder
// without checking that the file is there, so ShowBody reads whatever this path gives.
std::filesystem::path BroadcastPage::BodyPath() const {
    const std::string& name = m_run.settings.lastBroadcastText;
    if (name.empty())
        return {};
    return BroadcastBodyFolder(m_run.dataFolder) / name;
}

void BroadcastPage::FillBodyCombo() {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo));
    if (!combo)
        return;
    const std::vector<std::string> names = ListBodyFiles(BroadcastBodyFolder(m_run.dataFolder));
    // Signals stay blocked while the combo is cleared, refilled and given its index, so none of
    // these steps reaches the combo's change handlers.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& name : names)
        combo->addItem(Q(name));
    // When a name is chosen, the setting is rewritten with the listed name so that BodyPath
    // follows the combo. When the index is negative, the combo shows no item and the setting keeps
    // its old name.
    const int chosen = ChooseBodyIndex(names, m_run.settings.lastBroadcastText);
    combo->setCurrentIndex(chosen);
    if (chosen >= 0)
        m_run.settings.lastBroadcastText = names[static_cast<size_t>(chosen)];
    ShowBody();
}

void BroadcastPage::ShowBody() {
    if (QWidget* combo = m_port.Control(addressbook::kBcBodyCombo))
        combo->setToolTip(Q(BodyToolTip()));
    const BroadcastBodyView view = ReadBroadcastBodyView(BodyPath(), m_run.dataFolder);
    if (auto* from = qobject_cast<QLineEdit*>(m_port.Control(addressbook::kBcSender)))
        from->setText(Q(view.from));
    // The subject field is a multi-line edit, so a long subject wraps.
    if (auto* subject = qobject_cast<QPlainTextEdit*>(m_port.Control(addressbook::kBcSubject)))
        subject->setPlainText(Q(view.subject));
    else if (auto* line = qobject_cast<QLineEdit*>(m_port.Control(addressbook::kBcSubject)))
        line->setText(Q(view.subject));
    if (auto* body = qobject_cast<QPlainTextEdit*>(m_port.Control(addressbook::kBcBody)))
        body->setPlainText(Q(view.body));
    // Column 0 holds the attachment's name and column 1 its path; OnDblclkBroadcastAttachment
    // reads column 1 back as the file to open.
    if (auto* list = qobject_cast<QTreeWidget*>(m_port.Control(addressbook::kBcAttachments))) {
        list->clear();
        for (const BodyAttachment& file : view.attachments)
            list->addTopLevelItem(new QTreeWidgetItem({Q(file.name), Q(file.path)}));
    }
}

} // namespace addressbook
