#pragma once
// The attachments dialog of one mail: its attachment files listed by name, opened by the desktop,
// saved into a folder (the desktop folder first), dragged out to other programs as file
// addresses, and vCards imported into the address list. What each button does is the logic's;
// the dialog only shows the rows and forwards the chosen ones.

#include <QDialog>
#include <QListWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/UserPrompts.h"

class QLineEdit;
class QMimeData;
class QPushButton;

namespace reading {

// The attachment list: a drag offers the chosen files as file addresses, to be copied only.
class AttachmentList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    // The drag data of the chosen rows: their files as "file:" addresses.
    QMimeData* DragData() const { return mimeData(selectedItems()); }

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    void startDrag(Qt::DropActions supportedActions) override;
};

class CSaveAttf : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        std::vector<std::string> files;   // the attachment files, row i is file i
        std::string targetFolder;         // where saving starts
        std::filesystem::path bookFolder; // where imported vCards go
        std::string sendAccount;          // the account imported entries get
        frame::UserPrompts* prompts = nullptr;
        std::function<void(const std::string&)> openFile; // hands a file to the desktop
    };

    explicit CSaveAttf(Setup setup, QWidget* parent = nullptr);

    AttachmentList* list() const { return m_list; }
    QLineEdit* targetFolder() const { return m_target; }
    QPushButton* importButton() const { return m_import; }

    void OnOpenAttachment();
    void OnOK();
    void OnSelectAll();
    void OnBrowseFolder();
    void OnImportVcards();

private:
    std::vector<int> SelectedRows() const;

    Setup m_setup;
    AttachmentList* m_list;
    QLineEdit* m_target;
    QPushButton* m_import;
};

} // namespace reading
