#pragma once
// The mail-server page of the settings dialog: the account list and one account edited at a time
// on six tabs (identity, receive server, send server with its authentication, signature, list
// options, receive folder). Saving and deleting change the live account table at once; only a
// Cancel of the whole dialog puts it back.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "common/AccountRecords.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace common {
struct AppSettings;
}
namespace store {
class AccountTableEdit;
}

namespace settings {

class CSetupServerPage : public QWidget {
    Q_OBJECT
public:
    using MessageHook = std::function<void(const QString& text)>;
    using QuestionHook = std::function<bool(const QString& question)>; // true for OK

    // The mail root is that of the data folder in use unless SetMailRoot names another.
    CSetupServerPage(common::AppSettings& settings, common::AccountTable& accounts,
                     QWidget* parent = nullptr);
    // Remembers the selected row for the next opening.
    ~CSetupServerPage() override;

    // Where the receive folders and the signatures live.
    void SetMailRoot(const std::filesystem::path& mailRoot);
    // Refusals go to `hook` instead of a message box; questions to `ask` instead of a question box.
    void SetMessageHook(MessageHook hook) { m_showMessage = std::move(hook); }
    void SetQuestionHook(QuestionHook ask) { m_ask = std::move(ask); }

    // Fills the list from the table, selects the remembered row and shows its account.
    void Load();
    // The page's OK: stores the edited account as "保存(&V)" does, without the message for an
    // empty identifier. False when a rule refused the edit (its message was shown) or the user
    // declined, with the table unchanged.
    bool Store();

    // The page's commands.
    void OnNewAccount();        // "新規(&N)"
    bool OnSaveAccount();       // "保存(&V)"
    void OnDeleteAccount();     // "この設定を削除する"
    void OnDeleteAllAccounts(); // "全ての設定を削除する"
    void OnChangeAccount();     // "この設定を変更する"

    bool isNewAccount() const { return m_newAccount; }

private:
    void BuildMailTab(QTabWidget* tabs);
    void BuildReceiveTab(QTabWidget* tabs);
    void BuildSendTab(QTabWidget* tabs);
    void BuildSignatureTab(QTabWidget* tabs);
    void BuildCustomTab(QTabWidget* tabs);
    void BuildFolderTab(QTabWidget* tabs);

    void FillAccountList();
    int SelectedRow() const;
    void SelectRow(int row);
    void ShowAccount();
    void ShowRecord(const common::CMailAccount& account);
    void UpdateEnabling();
    void UpdateAddressLabels();
    void ShowSignatureBody();
    common::CMailAccount ReadForm() const;
    bool ApplyAccount();
    void ShowContextMenu(const QPoint& position);
    void BrowseFolder();
    void ShowMessage(const QString& text);
    bool Ask(const QString& question);

    common::AppSettings& m_settings;
    common::AccountTable& m_accounts;
    std::filesystem::path m_mailRoot;
    std::unique_ptr<store::AccountTableEdit> m_edit;
    common::CSignatureSet m_signatures;
    MessageHook m_showMessage;
    QuestionHook m_ask;
    bool m_newAccount = false;
    bool m_initialising = true;
    bool m_filling = false;

    QTreeWidget* m_list;
    QPushButton* m_new;
    QPushButton* m_save;
    QTabWidget* m_tabs;
    // ﾒｰﾙ
    QLineEdit* m_ident;
    QLineEdit* m_senderName;
    QLineEdit* m_senderAddress;
    QLineEdit* m_replyAddress;
    QLabel* m_fromLine;
    QLabel* m_replyLine;
    // 受信ｻｰﾊﾞｰ
    QLineEdit* m_popServer;
    QLineEdit* m_popAccount;
    QLineEdit* m_popPassword;
    QLineEdit* m_popPort;
    QRadioButton* m_deleteReceived;
    QRadioButton* m_keepReceived;
    QCheckBox* m_keepDays;
    QLabel* m_daysBefore;
    QSpinBox* m_days;
    QLabel* m_daysAfter;
    QCheckBox* m_deleteWithTrash;
    // 送信ｻｰﾊﾞｰ
    QLineEdit* m_smtpServer;
    QLineEdit* m_smtpPort;
    QCheckBox* m_needsAuth;
    QWidget* m_authGroup;
    QRadioButton* m_popBeforeSmtp;
    QRadioButton* m_smtpLogin;
    QCheckBox* m_useReceiveServer;
    QLabel* m_authServerLabel;
    QLineEdit* m_authServer;
    QLabel* m_authPortLabel;
    QLineEdit* m_authPort;
    QLabel* m_authAccountLabel;
    QLineEdit* m_authAccount;
    QLabel* m_smtpPasswordLabel;
    QLineEdit* m_smtpPassword;
    QLabel* m_authNote;
    // 署名
    QRadioButton* m_noSignature;
    QRadioButton* m_useSignature;
    QComboBox* m_signatureChoice;
    QPlainTextEdit* m_signatureBody;
    // ｶｽﾀﾏｲｽﾞ
    QCheckBox* m_markOwnAddress;
    QCheckBox* m_replyHeaderInfo;
    // ﾌｫﾙﾀﾞ
    QRadioButton* m_standardFolder;
    QRadioButton* m_externalFolder;
    QLineEdit* m_standardFolderPath;
    QLineEdit* m_externalFolderPath;
    QPushButton* m_browse;
    QCheckBox* m_onStartDrive;
};

} // namespace settings
