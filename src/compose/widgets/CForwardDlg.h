#pragma once
// The forwarding settings of a folder ("自動回送"): on/off, the forward addresses, the Subject
// text, the sender, the conversions and limits and the web copy of a cut mail. Works on a copy of
// the settings; on OK the caller stores them.

#include <QDialog>

#include <functional>

#include "common/AccountRecords.h"
#include "frame/widgets/AddressDialogs.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace frame {
class UserPrompts;
}

namespace compose {

class CForwardDlg : public QDialog {
    Q_OBJECT
public:
    // `accountAddress`: the mail address of the folder's send account, shown beside the From box.
    // Its messages and the list editor it opens go through `prompts`.
    CForwardDlg(const common::CAutoForwardSettings& settings, const QString& accountAddress,
                frame::UserPrompts& prompts, QWidget* parent = nullptr);

    const common::CAutoForwardSettings& settings() const { return m_settings; }
    void accept() override;

    // The address list picker (empty: its button is off): the chosen addresses, empty when none.
    std::function<QString()> pickAddresses;
    // The address book's confirmation of the To list (empty: its button does nothing).
    frame::RecipientsConfirmMaker newConfirm;
    // The FTP settings of the web copy (empty: its button is off); true on OK.
    std::function<bool(common::CFtpSettings&)> editFtp;

private:
    void UpdateEnabling();
    void OnPickAddresses();
    void OnConfirmAddresses();
    void OnHelp();

    common::CAutoForwardSettings m_settings;
    frame::UserPrompts& m_prompts;
    QCheckBox* m_on;
    QLineEdit* m_to;
    QPushButton* m_pick;
    QPushButton* m_confirm;
    QLineEdit* m_subjectText;
    QCheckBox* m_fromAccount;
    QLineEdit* m_accountAddress;
    QCheckBox* m_htmlToText;
    QCheckBox* m_removeBlankLines;
    QCheckBox* m_dropAttachments;
    QCheckBox* m_lineLimit;
    QCheckBox* m_sizeLimit;
    QLineEdit* m_lines;
    QLineEdit* m_size;
    QCheckBox* m_webCopy;
    QPushButton* m_ftp;
    QPushButton* m_help;
};

} // namespace compose
