#pragma once
// The attachments dialog: the compose window's attachment list ("|"-joined full paths) shown as
// file names with their icons. Add takes several files from the file dialog, or with Shift held
// every file of a folder; Delete removes the chosen rows; a double-click opens a file with its
// associated program, asking first for a file that would run. OK gives the edited list back.
// Its choosers, questions and messages go through the prompts it is given.

#include <QDialog>
#include <QStringList>

#include <string>

class QPushButton;
class QTreeWidget;

namespace frame {
class UserPrompts;
}

namespace compose {

class CAttachDlg : public QDialog {
    Q_OBJECT
public:
    // Mode 1: the file dialog opens as the dialog starts; mode 2: the list is shown first.
    CAttachDlg(const std::string& pathList, int mode, frame::UserPrompts& prompts, QWidget* parent = nullptr);

    // Mode 1's file dialog before the dialog shows; false when it was cancelled, which cancels
    // the whole dialog.
    bool Begin();
    // After OK: the listed paths in list order joined by "|".
    const std::string& pathList() const { return m_pathList; }
    int mode() const { return m_mode; }

    // Add (1008): a folder's files with Shift held, else the chosen files; false when the
    // chooser was cancelled.
    bool OnAddFiles(bool folder);
    // Delete (1017).
    void OnDelete();
    // Double-click: the first selected file opened with its associated program.
    void OpenSelected();
    void accept() override;

    QTreeWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }
    QStringList ListedPaths() const;

private:
    void AddItem(const QString& path);
    void UpdateButtons();
    void Tell(const QString& text);

    std::string m_pathList;
    int m_mode;
    frame::UserPrompts& m_prompts;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_delete;
};

} // namespace compose
