/*
 * Edits the account table on the mail-server page: a list with a receive check box per account,
 * and tabs of fields for the selected one. Selecting a row puts that account into the fields
 * through ShowRecord; saving reads the fields back into one CMailAccount through ReadForm and
 * hands it to store::AccountTableEdit, which writes the shared table, after which the list is
 * refilled and the stored slot selected again. m_filling and m_initialising keep the list's own
 * signals from showing an account while the list is rebuilt or loaded, and m_newAccount tells the
 * editor whether the form is a new account or a change. The destructor writes the selected row
 * into the settings.
 */
#include "settings/widgets/CSetupServerPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "common/TextUtil.h"
#include "frame/widgets/FileChooser.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Utf8Strings.h"
#include "settings/widgets/PageControls.h"
#include "store/AccountTableEdit.h"

namespace settings {

namespace {

// The seventh number of "LastCond": the row selected when the page last closed.
constexpr size_t kRememberedRowSlot = 6;

using frame::Q;

using frame::S;

// toInt gives 0 for empty or non-numeric text, so a blank port field is stored as 0.
int Port(const QLineEdit* edit) {
    return edit->text().toInt();
}

} // namespace

CSetupServerPage::CSetupServerPage(common::AppSettings& settings, common::AccountTable& accounts,
                                   QWidget* parent)
    : QWidget(parent), m_settings(settings), m_accounts(accounts) {
    setObjectName(QStringLiteral("CSetMail"));
    setWindowTitle(QString::fromUtf8("メールサーバー"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list1003"));
    m_list->setAccessibleName(QString::fromUtf8("アカウント一覧"));
    m_list->setHeaderLabels(
        {QString::fromUtf8("□　識別名"), QString::fromUtf8("受信ﾒｰﾙｻｰﾊﾞｰ名"), QString::fromUtf8("ｱｶｳﾝﾄ")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 150);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumHeight(110);
    top->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_new = MakeButton(QString::fromUtf8("新規(&N)"), "button20002", this);
    m_save = MakeButton(QString::fromUtf8("保存(&V)"), "button1390", this);
    buttons->addWidget(m_new);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tab1002"));
    m_tabs->setAccessibleName(QString::fromUtf8("アカウントの設定"));
    // The tab builders run before the connects below, which use the fields they hold.
    BuildMailTab(m_tabs);
    BuildReceiveTab(m_tabs);
    BuildSendTab(m_tabs);
    BuildSignatureTab(m_tabs);
    BuildCustomTab(m_tabs);
    BuildFolderTab(m_tabs);
    layout->addWidget(m_tabs, 1);

    // Selection changes made while the list is refilled, or while SelectRow clears it, are ignored
    // here.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            ShowAccount();
    });
    // The row's check box is the account's receive switch, changed at once.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only column 0 holds the check state; the row index is the account slot, because
        // FillAccountList fills rows in slot order.
        if (!m_filling && column == 0)
            m_edit->SetReceives(m_list->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    // A double-click turns the form to changing the account and jumps to tab index 1 with the
    // receive server text selected.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        OnChangeAccount();
        m_tabs->setCurrentIndex(1);
        m_popServer->setFocus();
        m_popServer->selectAll();
    });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CSetupServerPage::ShowContextMenu);
    connect(m_new, &QPushButton::clicked, this, &CSetupServerPage::OnNewAccount);
    connect(m_save, &QPushButton::clicked, this, &CSetupServerPage::OnSaveAccount);
    for (QLineEdit* edit : {m_senderName, m_senderAddress, m_replyAddress})
        connect(edit, &QLineEdit::textEdited, this, &CSetupServerPage::UpdateAddressLabels);

    // Gives m_edit a first mail root; a later SetMailRoot replaces the editor with one on the new
    // root.
    SetMailRoot(common::MailRoot(common::ResolveDataFolder()));
}

CSetupServerPage::~CSetupServerPage() {
    // Nothing is written for a page destroyed during Load. With no selection SelectedRow gives -1,
    // stored as 0, so the next Load selects the first row.
    if (!m_initialising)
        m_settings.lastCondition[kRememberedRowSlot] = std::max(SelectedRow(), 0);
}

void CSetupServerPage::SetMailRoot(const std::filesystem::path& mailRoot) {
    m_mailRoot = mailRoot;
    m_edit = std::make_unique<store::AccountTableEdit>(m_accounts, m_mailRoot);
}

// m_initialising makes ShowAccount return while the list is filled and the remembered row
// selected, so the account is shown once, at the end. A remembered row out of range, such as 5
// with three accounts, keeps the first row that FillAccountList selected.
void CSetupServerPage::Load() {
    m_initialising = true;
    // The signatures are loaded first, because the choice's item texts and ShowRecord's body both
    // read them.
    common::LoadSaveSignatures(common::SignatureMode::Load, m_signatures, m_mailRoot);
    {
        // Blocked so clearing and refilling the choice emit no index change while it is rebuilt.
        const QSignalBlocker blocker(m_signatureChoice);
        m_signatureChoice->clear();
        // Item i is signature i, which ShowRecord and ReadForm rely on when they map
        // signatureNumber to the index.
        for (int i = 0; i < common::kSignatureCount; ++i)
            m_signatureChoice->addItem(QString::fromUtf8("署名%1(%2)を使用")
                                           .arg(i + 1)
                                           .arg(Q(m_signatures.names[static_cast<size_t>(i)])));
    }
    FillAccountList();
    const int remembered = m_settings.lastCondition[kRememberedRowSlot];
    if (remembered >= 0 && remembered < m_list->topLevelItemCount())
        SelectRow(remembered);
    m_initialising = false;
    if (m_list->topLevelItemCount() == 0)
        ShowRecord(common::CMailAccount{}); // what a new account starts from
    ShowAccount();
    m_tabs->setCurrentIndex(0);
}

void CSetupServerPage::FillAccountList() {
    // Keeps the check states set below from reaching SetReceives and the selections from showing
    // an account.
    m_filling = true;
    m_list->clear();
    // Row i is slot i: the accounts fill the first slots without gaps.
    for (int slot = 0; slot < m_edit->Count(); ++slot) {
        const common::CMailAccount& account = m_accounts[static_cast<size_t>(slot)];
        auto* item =
            new QTreeWidgetItem(m_list, {Q(account.identName), Q(account.popServer), Q(account.popAccount)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, account.options & common::kAccountReceives ? Qt::Checked : Qt::Unchecked);
    }
    // The first row is selected while m_filling is still set, so a non-empty list always has a
    // selection but nothing is shown yet.
    if (m_list->topLevelItemCount() > 0)
        m_list->topLevelItem(0)->setSelected(true);
    m_filling = false;
}

int CSetupServerPage::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // The list allows one selection, so the first selected item is the only one; -1 means none.
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void CSetupServerPage::SelectRow(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    // Only the clearing is hidden from the selection handler; selecting the item fires it, so
    // outside Load the new row's account is shown. A row past the end returns without changing
    // anything.
    m_filling = true;
    m_list->clearSelection();
    m_filling = false;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

void CSetupServerPage::ShowAccount() {
    if (m_initialising)
        return;
    // An empty list has no record to show, so the form is blanked for a new account instead.
    if (m_list->topLevelItemCount() == 0) {
        OnNewAccount();
        return;
    }
    // With no selection, as right after OnNewAccount clears it, the account in slot 0 is shown.
    ShowRecord(m_accounts[static_cast<size_t>(std::max(SelectedRow(), 0))]);
}

void CSetupServerPage::ShowRecord(const common::CMailAccount& account) {
    m_ident->setText(Q(account.identName));
    m_senderName->setText(Q(account.senderName));
    m_senderAddress->setText(Q(account.senderAddress));
    m_replyAddress->setText(Q(account.replyAddress));
    m_popServer->setText(Q(account.popServer));
    m_popAccount->setText(Q(account.popAccount));
    m_popPassword->setText(Q(account.popPassword));
    m_popPort->setText(QString::number(account.popPort));
    const uint32_t options = account.options;
    (options & common::kAccountDeleteReceived ? m_deleteReceived : m_keepReceived)->setChecked(true);
    m_keepDays->setChecked(options & common::kAccountKeepDays);
    m_days->setValue(store::ClampServerDays(account.serverDeleteDays));
    m_deleteWithTrash->setChecked(options & common::kAccountDeleteWithTrash);
    m_smtpServer->setText(Q(account.smtpServer));
    m_smtpPort->setText(QString::number(account.smtpPort));
    m_needsAuth->setChecked(options & common::kAccountAuthBeforeSend);
    (account.authKind & store::kAuthSmtpLogin ? m_smtpLogin : m_popBeforeSmtp)->setChecked(true);
    m_useReceiveServer->setChecked(account.authKind & store::kAuthWithReceiveServer);
    m_authServer->setText(Q(account.authServer));
    // A stored port of 0 shows the default of the chosen method: authPort 0 with kAuthSmtpLogin
    // shows 25, otherwise 110.
    const int authPort = account.authPort != 0                      ? account.authPort
                         : account.authKind & store::kAuthSmtpLogin ? 25
                                                                    : 110;
    m_authPort->setText(QString::number(authPort));
    m_authAccount->setText(Q(account.authAccount));
    m_smtpPassword->setText(Q(account.smtpPassword));
    // A negative number means no signature; a number past the signatures keeps the choice at
    // whatever index it had.
    if (account.signatureNumber < 0) {
        m_noSignature->setChecked(true);
    } else {
        m_useSignature->setChecked(true);
        if (account.signatureNumber < common::kSignatureCount)
            m_signatureChoice->setCurrentIndex(account.signatureNumber);
    }
    ShowSignatureBody();
    m_markOwnAddress->setChecked(options & common::kAccountMarkOwnAddress);
    m_replyHeaderInfo->setChecked(options & common::kAccountReplyHeaderInfo);
    (options & common::kAccountExternalFolder ? m_externalFolder : m_standardFolder)->setChecked(true);
    // The standard folder is shown as derived from the mail root and the ident name, not as stored
    // in the record.
    m_standardFolderPath->setText(Q(store::StandardFolderText(m_mailRoot, account.identName)));
    m_externalFolderPath->setText(Q(account.receiveFolder));
    m_onStartDrive->setChecked(options & common::kAccountExternalFolderOnStartDrive);
    UpdateAddressLabels();
    UpdateEnabling();
}

// textEdited fires on the user's typing, not on setText, so ShowRecord calls this itself after
// filling the fields.
void CSetupServerPage::UpdateAddressLabels() {
    m_fromLine->setText(QStringLiteral("From: ") +
                        Q(common::FormatDisplayAddress(S(m_senderName->text()), S(m_senderAddress->text()))));
    m_replyLine->setText(QStringLiteral("Reply-To: ") + m_replyAddress->text());
}

void CSetupServerPage::ShowSignatureBody() {
    const int index = m_signatureChoice->currentIndex();
    QString body;
    // An empty choice gives -1 and leaves the body empty; the stored CRLF line ends become LF for
    // the text box.
    if (index >= 0 && index < common::kSignatureCount)
        body = Q(m_signatures.texts[static_cast<size_t>(index)])
                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_signatureBody->setPlainText(body);
}

// With authentication on and SMTP login chosen, the account, password and note are enabled and the
// server fields are not; with POP before SMTP, the receive-server box is enabled, and the server
// and account fields are enabled only while it is unchecked. With authentication off all of them
// are disabled.
void CSetupServerPage::UpdateEnabling() {
    const bool auth = m_needsAuth->isChecked();
    m_authGroup->setEnabled(auth);
    m_popBeforeSmtp->setEnabled(auth);
    m_smtpLogin->setEnabled(auth);
    bool receiveServerBox = false;
    bool serverFields = false;
    bool accountFields = false;
    bool note = false;
    if (auth) {
        if (m_smtpLogin->isChecked()) {
            accountFields = true;
            note = true;
        } else {
            receiveServerBox = true;
            serverFields = accountFields = !m_useReceiveServer->isChecked();
        }
    }
    m_useReceiveServer->setEnabled(receiveServerBox);
    for (QWidget* widget : {static_cast<QWidget*>(m_authServer), static_cast<QWidget*>(m_authPort),
                            static_cast<QWidget*>(m_authServerLabel), static_cast<QWidget*>(m_authPortLabel)})
        widget->setEnabled(serverFields);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_authAccount), static_cast<QWidget*>(m_smtpPassword),
          static_cast<QWidget*>(m_authAccountLabel), static_cast<QWidget*>(m_smtpPasswordLabel)})
        widget->setEnabled(accountFields);
    m_authNote->setEnabled(note);

    const bool signature = !m_noSignature->isChecked();
    m_signatureChoice->setEnabled(signature);
    m_signatureBody->setEnabled(signature);

    // Trash and day deletion only apply while mails are kept on the server, and the days only when
    // day deletion is on too.
    const bool keepOnServer = !m_deleteReceived->isChecked();
    m_deleteWithTrash->setEnabled(keepOnServer);
    m_keepDays->setEnabled(keepOnServer);
    const bool days = keepOnServer && m_keepDays->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(m_days), static_cast<QWidget*>(m_daysBefore),
                            static_cast<QWidget*>(m_daysAfter)})
        widget->setEnabled(days);
}

void CSetupServerPage::OnNewAccount() {
    // A full table shows the editor's message and leaves the form as it was.
    if (m_edit->IsFull()) {
        ShowMessage(Q(store::AccountTableEdit::FullText()));
        return;
    }
    m_list->clearSelection(); // shows the first account
    for (QLineEdit* edit : {m_ident, m_senderName, m_senderAddress, m_replyAddress, m_popAccount,
                            m_popPassword, m_popServer, m_smtpServer, m_authAccount, m_smtpPassword})
        edit->clear();
    m_fromLine->clear();
    m_replyLine->clear();
    // The ports get defaults; the radio buttons, days and folder fields keep what the form showed
    // before.
    m_popPort->setText(QStringLiteral("110"));
    m_smtpPort->setText(QStringLiteral("25"));
    m_needsAuth->setChecked(false);
    UpdateEnabling();
    m_markOwnAddress->setChecked(true);
    m_replyHeaderInfo->setChecked(true);
    m_tabs->setCurrentIndex(0);
    m_ident->setFocus();
    // Set last, so the next save adds a new account instead of changing the selected one.
    m_newAccount = true;
}

void CSetupServerPage::OnChangeAccount() {
    m_newAccount = false;
    UpdateEnabling();
}

bool CSetupServerPage::OnSaveAccount() {
    // The ident name is required only on an explicit save; Store at OK goes straight to
    // ApplyAccount.
    if (m_ident->text().isEmpty()) {
        ShowMessage(QString::fromUtf8("識別名が設定されていません"));
        return false;
    }
    return ApplyAccount();
}

bool CSetupServerPage::Store() {
    return ApplyAccount();
}

common::CMailAccount CSetupServerPage::ReadForm() const {
    common::CMailAccount form;
    form.identName = S(m_ident->text());
    form.senderName = S(m_senderName->text());
    form.senderAddress = S(m_senderAddress->text());
    form.replyAddress = S(m_replyAddress->text());
    form.popServer = S(m_popServer->text());
    form.popAccount = S(m_popAccount->text());
    form.popPassword = S(m_popPassword->text());
    form.popPort = Port(m_popPort);
    form.serverDeleteDays = m_days->value();
    form.smtpServer = S(m_smtpServer->text());
    form.smtpPort = Port(m_smtpPort);
    form.authServer = S(m_authServer->text());
    form.authPort = Port(m_authPort);
    form.authAccount = S(m_authAccount->text());
    form.smtpPassword = S(m_smtpPassword->text());
    // No signature gives -1; otherwise the choice index, with an empty choice's -1 raised to 0.
    form.signatureNumber = m_noSignature->isChecked() ? -1 : std::max(m_signatureChoice->currentIndex(), 0);
    // The external path is read even while the standard folder is chosen.
    form.receiveFolder = S(m_externalFolderPath->text());
    // Each checked box ORs its bit onto the record's options; an unchecked one adds nothing.
    const std::pair<bool, uint32_t> bits[] = {
        {m_deleteReceived->isChecked(), common::kAccountDeleteReceived},
        {m_keepDays->isChecked(), common::kAccountKeepDays},
        {m_deleteWithTrash->isChecked(), common::kAccountDeleteWithTrash},
        {m_needsAuth->isChecked(), common::kAccountAuthBeforeSend},
        {m_markOwnAddress->isChecked(), common::kAccountMarkOwnAddress},
        {m_replyHeaderInfo->isChecked(), common::kAccountReplyHeaderInfo},
        {m_externalFolder->isChecked(), common::kAccountExternalFolder},
        {m_onStartDrive->isChecked(), common::kAccountExternalFolderOnStartDrive},
    };
    for (const auto& [on, bit] : bits)
        if (on)
            form.options |= bit;
    if (m_smtpLogin->isChecked())
        form.authKind |= store::kAuthSmtpLogin;
    if (m_useReceiveServer->isChecked())
        form.authKind |= store::kAuthWithReceiveServer;
    return form;
}

bool CSetupServerPage::ApplyAccount() {
    // The editor's questions go through Ask, so a test's answer hook also answers them.
    const auto result = m_edit->Store(ReadForm(), m_newAccount, SelectedRow(),
                                      [this](const std::string& question) { return Ask(Q(question)); });
    // Only Stored refills the list; Refused shows the editor's message, and both Refused and
    // Cancelled return false, so Store reports the failure too.
    switch (result.status) {
    case store::AccountTableEdit::Status::NothingToStore:
        return true;
    case store::AccountTableEdit::Status::Refused:
        ShowMessage(Q(result.message));
        return false;
    case store::AccountTableEdit::Status::Cancelled:
        return false;
    case store::AccountTableEdit::Status::Stored:
        break;
    }
    m_newAccount = false;
    // The list is rebuilt from the table and the stored slot selected, so a new account's row
    // becomes the current one.
    FillAccountList();
    SelectRow(result.slot);
    ShowAccount();
    return true;
}

void CSetupServerPage::OnDeleteAccount() {
    // No selection or a cancelled question deletes nothing.
    const int row = SelectedRow();
    if (row < 0 || !Ask(QString::fromUtf8("サーバーの設定を削除しますか?")))
        return;
    m_edit->Delete(row);
    // The refill selects row 0 with the handler held off, so the account is shown by the call
    // after it, or the form blanked when the list is now empty.
    FillAccountList();
    ShowAccount();
}

void CSetupServerPage::OnDeleteAllAccounts() {
    if (m_list->topLevelItemCount() == 0 || !Ask(QString::fromUtf8("全てのサーバー設定を削除しますか?")))
        return;
    m_edit->DeleteAll();
    FillAccountList();
    // The list is empty now, so the form is blanked for a new account.
    OnNewAccount();
}

void CSetupServerPage::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    // Deleting and changing appear only with a selected row; adding is always offered.
    if (m_list->topLevelItemCount() > 0 && SelectedRow() >= 0) {
        menu.addAction(QString::fromUtf8("この設定を削除する"), this, &CSetupServerPage::OnDeleteAccount);
        menu.addAction(QString::fromUtf8("全ての設定を削除する"), this,
                       &CSetupServerPage::OnDeleteAllAccounts);
        menu.addAction(QString::fromUtf8("この設定を変更する"), this, &CSetupServerPage::OnChangeAccount);
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8("設定を追加する"), this, &CSetupServerPage::OnNewAccount);
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CSetupServerPage::BrowseFolder() {
    const QString folder = frame::PickDirectory(this, QString::fromUtf8("メール格納フォルダを指定する"),
                                                m_externalFolderPath->text(), QFileDialog::ShowDirsOnly);
    // A cancelled pick gives an empty text and leaves the path unchanged.
    if (!folder.isEmpty())
        m_externalFolderPath->setText(folder);
}

void CSetupServerPage::ShowMessage(const QString& text) {
    // The message hook, when set, takes the place of the message box.
    if (m_showMessage)
        m_showMessage(text);
    else
        frame::ShowMessageBox(this, text, frame::MessageIcon::Information);
}

bool CSetupServerPage::Ask(const QString& question) {
    // The question hook, when set, answers instead of the OK/Cancel box.
    return m_ask ? m_ask(question) : frame::AskOkCancel(this, question);
}

} // namespace settings
