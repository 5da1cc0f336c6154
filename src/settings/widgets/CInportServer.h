#pragma once
// The account import dialog: the other mail program's accounts, checked, imported into the
// account table by the store's account import; the dialog lists, asks and forwards.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "common/AccountRecords.h"
#include "settings/ForeignAccounts.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

inline constexpr int kImportServersDialogId = 459;

class CInportServer : public QDialog {
    Q_OBJECT
public:
    // `ask` answers the question about an account of the same name (Yes, No or Cancel).
    CInportServer(std::vector<settings::ForeignAccount> found, common::AccountTable& accounts,
                  std::filesystem::path mailRoot, frame::UserPrompts& prompts,
                  std::function<settings::ImportAnswer(const std::string&)> ask, QWidget* parent = nullptr);

    // "インポート(&I)": the checked rows in list order; the dialog stays open when nothing is
    // checked, the question is cancelled, or the run stops.
    void accept() override;
    bool IsChecked(int row) const;

private:
    void OnRowClicked(QTreeWidgetItem* item, int column);

    std::vector<settings::ForeignAccount> m_found;
    common::AccountTable& m_accounts;
    std::filesystem::path m_mailRoot;
    frame::UserPrompts& m_prompts;
    std::function<settings::ImportAnswer(const std::string&)> m_ask;
    QTreeWidget* m_rows = nullptr;
};

} // namespace settings
