#pragma once
// Shows a recipient text (addresses separated by "," or ";") as a list of names and addresses, lets
// the user remove entries and gives the shortened text back. Used for the address fields of the
// compose window, the sorting and forwarding settings and the junk exemptions.

#include <QString>

#include <memory>

#include "frame/widgets/AddressDialogs.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace addressbook {

class CToConfirm : public frame::RecipientsConfirm {
    Q_OBJECT
public:
    explicit CToConfirm(QWidget* parent = nullptr);
    // The maker the application puts into the window's services.
    static std::unique_ptr<frame::RecipientsConfirm> Make(QWidget* parent);

    // The text shown above the list.
    void SetCaptionText(const QString& caption) override;
    // The addresses to show, one row per item; OK and Remove are off without any. Clears the
    // changed flag.
    void SetAddressText(const QString& text) override;
    // After OK: the remaining entries, "name <address>" or the address alone, joined by ",".
    // Unchanged while nothing was removed.
    const QString& addressText() const override { return m_addressText; }
    bool changed() const override { return m_changed; }

    // Button 1017: removes the selected rows and selects the row that took the place of the
    // first of them (the last row when none did).
    void RemoveSelectedRows();
    // OK without any removal answers Cancel, leaving the caller's text as it was.
    void accept() override;

    QTreeWidget* list() const { return m_list; }
    QAction* removeAction() const { return m_removeAction; }

private:
    // Removes the selected rows; the index of the first removed, -1 when none was selected.
    int RemoveSelection();
    void ShowRowMenu(const QPoint& pos);

    QString m_addressText;
    bool m_changed = false;
    QTreeWidget* m_list;
    QLabel* m_caption;
    QLabel* m_rightClickHint;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_removeButton;
    QAction* m_removeAction; // the one entry of the list's context menu
};

} // namespace addressbook
