#pragma once
// The history editor of the web-mail view: the home row and one row per entry (URL, name, ID, a
// mark for a stored password), which the user deletes, reorders and gives logins. The rules are
// WebHistoryEditor's; this window shows its rows and forwards the buttons, the menu and a
// double-click (a jump to that entry, which ends the editor as OK does).

#include <QDialog>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "common/WebTables.h"
#include "reading/WebHistoryEditor.h"

class QPushButton;
class QTreeWidget;

namespace frame {
class UserPrompts;
} // namespace frame

namespace reading {

class CTHist : public QDialog {
    Q_OBJECT
public:
    CTHist(const common::CUrlHistoryTable& table, const std::string& homeUrl, const std::string& homeName,
           const std::filesystem::path& dataFolder, frame::UserPrompts& prompts, QWidget* parent = nullptr);

    // After OK: the table the rows make and the icon files no row keeps.
    common::CUrlHistoryTable Result(std::vector<std::string>& iconFilesToDelete) const {
        return m_editor.Result(iconFilesToDelete);
    }
    // A double-click ended the editor: the entry chosen (-1 the home row).
    bool jumped() const { return m_jumped; }
    int jumpEntry() const { return m_jumpEntry; }

    void DeleteSelected();
    void MoveSelected(bool up);
    // Runs the login dialog (kind 1 ID, 0 password) for the first selected row.
    void EditLogin(int kind);

private:
    void Refill(const std::vector<int>& selected);
    std::vector<int> SelectedRows() const;
    void ShowRowMenu(const QPoint& at);

    reading::WebHistoryEditor m_editor;
    std::filesystem::path m_dataFolder;
    frame::UserPrompts& m_prompts;
    QTreeWidget* m_list;
    bool m_jumped = false;
    int m_jumpEntry = -1;
};

} // namespace reading
