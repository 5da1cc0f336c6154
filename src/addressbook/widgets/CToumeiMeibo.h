#pragma once
// CToumeiMeibo: the address-list window. Shows the address book in one list and, while a group
// list is chosen, its members in a second list below; typing narrows the address list as in the
// picker. From the chosen entries, groups or members it starts a new mail, forwards or redirects
// the mail selected in the main window (the caller acts on the result after OK), or copies their
// addresses to the clipboard.

#include <QDialog>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressPickerRows.h"
#include "common/AppSettings.h"
#include "frame/CommandTable.h"
#include "store/ListPane.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace store {
class CColorList;
}

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace addressbook {

class CToumeiMeibo : public QDialog {
    Q_OBJECT
public:
    // The two lists, by the ids the window's clicks remember.
    enum ListControl { kAddressList = 1003, kMemberList = 1004 };
    // The commands of the buttons and the context menu.
    enum Command { kCmdNewMail = 20002, kCmdForward = 1069, kCmdRedirect = 20003, kCmdCopy = 20004 };

    static const QString kCaption;
    static const char* const kNoRecipientText;

    CToumeiMeibo(frame::RunContext& run, frame::MainWindowPort& port, QWidget* parent = nullptr);
    ~CToumeiMeibo() override;

    // Where the window goes (left, top, right, bottom); without a positive size it keeps its own
    // size at the origin.
    void SetWindowRect(const common::StoredRect& rect);
    const common::StoredRect& windowRect() const { return m_rect; }

    // After OK: the compose mode (4 new mail, 3 forward, 9 redirect), the recipients, the account.
    int composeMode() const { return m_composeMode; }
    const std::string& recipientText() const { return m_recipientText; }
    const std::string& sendAccount() const { return m_sendAccount; }

    // The address list refilled from the main window's, narrowed to `typed` (every row when empty).
    void ApplyTypeAheadFilter(std::string_view typed = {});
    // The address list's first chosen row decides the member pane: a group list opens it with
    // its members, anything else closes it.
    void OnClickGroupList();
    // The chosen rows of the target list as recipients; the window closes with them, or says
    // that nobody is chosen. Forward and redirect need a mail chosen in the main window.
    void ComposeToSelection(int mode);
    void OnNewMail() { ComposeToSelection(kModeNewMail); }
    void OnForward() { ComposeToSelection(kModeForward); }
    void OnRedirect() { ComposeToSelection(kModeRedirect); }
    // The chosen rows' addresses on the clipboard as text; nothing when they name nobody.
    void OnCopyAddresses();
    // A click on a column header of either list: sorted by it (the same column again reverses
    // the direction), the header marked; each list keeps its own sort, the main window's stays.
    void OnColumnClick(int listControl, int column);
    // The context menu of a list (null when the list has no chosen row); it makes that list the
    // target. Its items are wired to the commands above.
    QMenu* MakeContextMenu(int listControl);
    // How a context menu is shown (a popup at the cursor unless a test answers).
    std::function<QAction*(QMenu& menu, const QPoint& at)> runMenu;

    int targetList() const { return m_targetList; }
    bool memberPaneShown() const { return m_memberPaneShown && m_hasGroupList; }
    store::CColorList* addressList() const { return m_addressList; }
    store::CColorList* memberList() const { return m_memberList; }
    store::ListPane& addressPane() { return m_addressPane; }
    store::ListPane& memberPane() { return m_memberPane; }
    QLabel* groupLabel() const { return m_groupLabel; }
    QPushButton* button(int command) const;
    const std::string& typedText() const { return m_typeAhead.text(); }
    bool typeAheadRunning() const { return m_typeTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    static constexpr int kModeForward = 3;
    static constexpr int kModeNewMail = 4;
    static constexpr int kModeRedirect = 9;

    // A key of the typing burst; false for keys the dialog handles itself.
    bool OnTypedKey(QKeyEvent* key);
    void SetMemberPaneShown(bool shown);
    void LayoutControls();
    void StoreRect();
    void OnContextMenu(int listControl, const QPoint& at);
    void RunCommand(int command);
    void OnUserSelection(int listControl);
    std::vector<int> ChosenRows(int listControl) const;
    store::CColorList* ListOf(int listControl) const;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    bool m_initialised = false;
    bool m_filling = false; // the lists change by the window's own hand
    common::StoredRect m_rect{};
    store::ListPane m_addressPane;
    store::ListPane m_memberPane;
    int m_targetList = kAddressList;
    bool m_memberPaneShown = false;
    bool m_hasGroupList = false;
    std::string m_shownGroup; // the group list file whose members list 1004 shows
    addressbook::PickerTypeAhead m_typeAhead;
    QTimer m_typeTimer; // runs for a second after each typed key

    int m_composeMode = kModeNewMail;
    std::string m_recipientText;
    std::string m_sendAccount;

    store::CColorList* m_addressList;
    store::CColorList* m_memberList;
    QLabel* m_groupLabel;
    QLabel* m_hint;
    QPushButton* m_close;
    QPushButton* m_newMail;
    QPushButton* m_forward;
    QPushButton* m_redirect;
    QPushButton* m_copy;
    std::map<int, QPushButton*> m_buttons; // by command; the others' button is the close button
    frame::CommandTable m_commands;        // the buttons' and the menu's commands
};

// True when the main window shows received mail with a mail chosen: only then may a forward or a
// redirect be asked for.
bool HasSelectedMailItem(const frame::RunContext& run, frame::MainWindowPort& port);

} // namespace addressbook
