#pragma once
// The row list of a settings page that edits its rows one at a time (the junk keyword rules, the
// exemption words): the list filled from the page's rows, the New, Edit, Save and Delete commands
// and the list's context menu, the editing state and the message at the limit. The page keeps its
// rows and the editor's own controls and answers for them through RowListPage.

#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace settings {

class RowListPage {
public:
    virtual ~RowListPage() = default;
    virtual int RowCount() const = 0;
    // The row's cells in the list.
    virtual QStringList RowCells(int row) const = 0;
    // The row into the editor; -1 empties it for a new row.
    virtual void ShowInEditor(int row) = 0;
    // The editor's row put into slot `row` (-1: appended); the slot it went to, none when the list
    // is full.
    virtual std::optional<int> StoreEditor(int row) = 0;
    virtual void EraseRow(int row) = 0;
    // The page's editor controls while a row is edited or not.
    virtual void EnableEditor(bool editing) = 0;
};

class RowListEditor {
public:
    // The row the list goes to after a delete: the one that took the last deleted row's place (or
    // the one before it at the end; an empty editor when none is left), or the first one.
    enum class AfterDelete { kNextRow, kFirstRow };
    struct Options {
        int limit = 0;
        AfterDelete afterDelete = AfterDelete::kNextRow;
        bool editOnDoubleClick = false;
    };
    struct Controls {
        QTreeWidget* list = nullptr;
        QLineEdit* text = nullptr; // the editor's text: empty, nothing is saved
        QPushButton* newButton = nullptr;
        QPushButton* saveButton = nullptr;
    };

    // The page's controls, made by the page in its own order (the order the focus goes).
    static QTreeWidget* MakeList(QWidget* page, const QString& accessibleName, const QStringList& headers);
    static QLineEdit* MakeText(QWidget* page);
    static QPushButton* MakeNewButton(QWidget* page);
    static QPushButton* MakeSaveButton(QWidget* page);
    static QLabel* MakeLimitNote(QWidget* page, int limit);

    // Wires the controls; Start() shows the rows.
    RowListEditor(QWidget& page, RowListPage& rows, Controls controls, Options options);

    // The list from the rows, out of editing, the first row current and in the editor.
    void Start();
    // The current row in the editor again, unless one is being edited.
    void ShowCurrentRow();

    void New();
    void Edit(); // the current row
    void Save();
    void Delete(); // the selected rows

    bool editing() const { return m_editing; }
    // The last information box the list showed.
    const QString& lastMessage() const { return m_lastMessage; }

private:
    void FillList();
    void SetEditing(bool editing, int row);
    int CurrentRow() const;
    void SelectRow(int row);
    void ShowContextMenu(const QPoint& position);
    void ShowLimitReached();

    QWidget& m_page;
    RowListPage& m_rows;
    Controls m_controls;
    Options m_options;
    bool m_editing = false;
    int m_editRow = -1; // -1: a new row
    QString m_lastMessage;
};

} // namespace settings
