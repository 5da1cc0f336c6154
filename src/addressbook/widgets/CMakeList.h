#pragma once
// The group-list dialog: a new group list (empty, or of the selected address-list entries), a group
// list of a mail's people, or a list renamed with its account and note changed. Its OK goes
// through GroupListMaker; a refusal or failure is told and the dialog stays open.

#include <QDialog>

#include <atomic>
#include <filesystem>
#include <functional>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "common/AppSettings.h"
#include "common/MailRecords.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace frame {
class UserPrompts;
} // namespace frame

namespace addressbook {

class AccountCombo;

class CMakeList : public QDialog {
    Q_OBJECT
public:
    enum class Mode { kNew, kChange, kFromMail };

    // What the dialog works on besides its fields.
    struct Target {
        Mode mode = Mode::kNew;
        std::filesystem::path bookFolder;
        std::filesystem::path oldPath;             // change: the list's file
        std::string name;                          // the name shown first (change: the list's)
        const common::CMailHeader* mail = nullptr; // from a mail
        std::function<std::vector<CAddressEntry>()> selectedEntries; // new: the chosen entries
        AddressEntryDefaults defaults;
    };

    CMakeList(Target target, const common::AccountTable& accounts, std::atomic<int>& comboDropped,
              frame::UserPrompts& prompts, int colorStyle, QWidget* parent = nullptr);

    // After OK: the group list's file.
    const std::filesystem::path& path() const { return m_path; }

    void accept() override;

    QLineEdit* nameEdit() const { return m_name; }
    AccountCombo* accountCombo() const { return m_account; }
    QCheckBox* addSelectedCheck() const { return m_addSelected; }
    QPlainTextEdit* noteEdit() const { return m_note; }

private:
    Target m_target;
    frame::UserPrompts& m_prompts;
    std::filesystem::path m_path;
    QLineEdit* m_name;
    AccountCombo* m_account;
    QCheckBox* m_addSelected;
    QPlainTextEdit* m_note;
};

} // namespace addressbook
