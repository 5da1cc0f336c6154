#pragma once
// The compose window's controls, made and laid out in the window's row order: the account row,
// the header rows, the tool rows, the HTML row, the body views and the status line, each with
// its caption, tool tip and accessible name. A button hands its command number to the window;
// the controllers connect the other controls' signals themselves.

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QMainWindow;
class QObject;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;

namespace compose {

class CEditEdit;
class CHtmlEditCtrl2;

class ComposeControls {
public:
    // Makes the controls into `window`; `keyFilter` watches the edit fields' keys and `command`
    // takes the buttons' commands.
    ComposeControls(QMainWindow& window, QObject& keyFilter, std::function<void(int id)> command);

    // A control by its number; null when the window has none (any more).
    QWidget* Control(int controlId) const;
    // An edit field's text with CR LF line ends, or a label's text.
    QString FieldText(int controlId) const;
    // The number of the control that has the focus; 0 for none of them.
    int FocusedControl() const;
    void SetShown(int controlId, bool shown);
    // A control made later (the redirect page) or gone (`widget` null).
    void Register(int controlId, QWidget* widget);
    // The account slot chosen (-1: none) and the priority row (0 high, 1 normal, 2 low).
    int AccountSlot() const;
    int PriorityIndex() const;
    // The eight fields whose changes count (From to the body), in that order.
    const std::vector<CEditEdit*>& Fields() const { return m_fields; }

    QComboBox* account = nullptr;
    QComboBox* priority = nullptr;
    CEditEdit *from = nullptr, *to = nullptr, *cc = nullptr, *bcc = nullptr;
    CEditEdit *attachments = nullptr, *replyTo = nullptr, *subject = nullptr;
    CEditEdit* body = nullptr;
    CEditEdit* phoneBody = nullptr;
    QStackedWidget* bodyStack = nullptr;
    QPushButton* sendNow = nullptr;
    QPushButton* sendLater = nullptr;
    QToolButton* editorButton = nullptr;
    QToolButton* insertMode = nullptr;
    QWidget* wrapRow = nullptr;
    QWidget* phoneRow = nullptr;
    QCheckBox* wrapCheck = nullptr;
    QSpinBox* wrapWidth = nullptr;
    QCheckBox* blankLinesCheck = nullptr;
    QLabel* status = nullptr;
    QLabel* clock = nullptr;
    // The HTML row and views.
    QWidget* htmlRow = nullptr;
    QTabBar* htmlTabs = nullptr;
    QComboBox* htmlFont = nullptr;
    CHtmlEditCtrl2* htmlEditor = nullptr;  // 1000, editing on
    CHtmlEditCtrl2* htmlPreview = nullptr; // 1003, editing off
    std::vector<QWidget*> formatControls;  // usable on the page editor's tab only

private:
    CEditEdit* AddEdit(int id, const QString& name, const QString& tip, bool singleLine);
    QPushButton* AddButton(int id, const QString& caption, const QString& tip);
    QLabel* AddLabel(int id, const QString& caption);
    QLayout* MakeHeaderRows();
    QLayout* MakeToolRows();
    QWidget* MakeHtmlRow();
    void MakeBodyViews();
    void MakeStatusLine();

    QMainWindow& m_window;
    QObject& m_keyFilter;
    std::function<void(int id)> m_command;
    std::map<int, QWidget*> m_controls;
    std::vector<CEditEdit*> m_fields;
};

} // namespace compose
