#pragma once
// The broadcast page over the main window's page-8 controls: the roster and body choices, the
// roster list and the send box with their commands, the interval and the two options, the
// recipient shown, the preview and the start and stop of a run through a BroadcastSender. The
// rules live in BroadcastPageRules and the files in BroadcastRosterFiles; this class only fills
// the controls and forwards.

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/BroadcastPageRules.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "frame/CommandTable.h"
#include "store/ListPane.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {
class CColorList;
}

namespace addressbook {

class BroadcastSender;

class BroadcastPage : public QObject, public frame::CommandOwner {
    Q_OBJECT
public:
    BroadcastPage(frame::RunContext& run, frame::MainWindowPort& port);
    // A run still going is stopped and waited for: the worker never outlives the window.
    ~BroadcastPage() override;
    // The worker runs go through (best a child of this page); without one "送信" tells that no run
    // can be started.
    void SetSender(BroadcastSender* sender);

    void RegisterCommands(frame::CommandTable& table) override;
    // Fills the page from the settings and the files; nothing when the page is off.
    void InitBroadcastPage();

    void FillRosterCombo();
    void OnSelchangeRosterCombo();
    void OnUniqueCheck();
    void OnHonorificCheck();
    void OnAddSelectionToSendBox();
    void OnAddRosterToSendBox();
    void OnStopBroadcast();
    void OnClearSendBox();
    void OnDeleteSendBoxItems();
    void OnPreviewBroadcast();
    void OnSendBroadcast();
    void OnIntervalChanged(int value);
    void ShowRosterSelection(int listId);
    // A column click: the list sorted by address, the direction turned on the same column.
    void OnColumnclickBroadcastList(int listId, int column);
    // The roster files: a CSV file copied into the broadcast folder and chosen, the roster written
    // out as CSV, and the chosen roster taken off the combo (a roster file deleted, a mail folder
    // only unmarked).
    void OnImportRosterCsv();
    void OnExportRosterCsv();
    void OnRemoveRosterFile();
    // The body files: a file copied into the body folder and shown, a new body composed, the
    // chosen body changed in the compose window or deleted, and the log folder opened.
    void OnImportBodyFile();
    void OnNewBroadcastMail();
    void OnEditBroadcastMail();
    void OnDeleteBodyFile();
    void OnOpenBroadcastLog();
    // The first selected attachment of the body opened with the desktop's program for it.
    void OnDblclkBroadcastAttachment();
    // A body file the compose window saved: chosen (listed first when new) and shown; nothing when
    // the file is not there.
    void ShowBroadcastMail(const std::filesystem::path& bodyFile);
    // A roster file opened with the desktop's program for it; a mail folder's member changed.
    void OnEditRosterItem(); // 1222
    // The members of a mail-folder roster.
    void OnAddFolderRosterItem(); // 1605
    void OnPreviewRosterItem();   // 1228, and a double click on the roster
    void OnDeleteRosterMails();   // 1225: the members' mails go as the folder's deletes go
    // Deletes a row of a mail folder with its mail, as the window's delete does; unset: the
    // members leave only the roster.
    void SetMailRowDeleter(std::function<bool(int listId, int row)> deleteRow) {
        m_deleteMailRow = std::move(deleteRow);
    }
    void UpdateBroadcastControls();
    // Opens a path with the desktop's program for it: a run's log when the user asks at its end,
    // the log folder, a roster file and a body's attachment.
    void SetLogOpener(std::function<void(const std::filesystem::path&)> open) { m_openLog = std::move(open); }

    // Places the page's controls over the window's list area (the page shows no list pane of the
    // window's own).
    void LayoutBroadcastPage();

    BroadcastRunState state() const { return m_state; }
    store::CColorList* rosterList() const { return m_rosterList; }
    store::CColorList* sendBoxList() const { return m_boxList; }
    // The roster chosen in the combo; AddressList with an empty name when there is none.
    RosterChoice CurrentRoster() const;
    std::filesystem::path sendBoxPath() const { return m_sendBoxPath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PageShown() const;
    bool IsFolderRoster() const;
    void ShowListMenu(int listId, const QPoint& globalPos);
    void RunRosterCommand(int command);
    // The roster list's menu commands, which the window's table holds too.
    void AddRosterCommands(frame::CommandTable& table);
    // The roster combo's item `index` taken off, its neighbour chosen and loaded.
    void DropRosterItem(int index);
    // The body of that name chosen in the combo (added first when it is not there) and shown.
    void ChooseBody(const std::string& name);
    void CreateLists();
    std::vector<int> Selected(int listId) const;
    store::ListPane* Roster() const;
    store::ListPane* SendBox() const;
    void LoadRoster(bool keepDuplicates);
    void LoadSendBoxRows();
    void AppendToSendBox(const std::vector<BroadcastRow>& rows);
    std::vector<BroadcastRow> SendBoxRows() const;
    void SaveSendBoxRows();
    void FillBodyCombo();
    void ShowBody();
    std::filesystem::path BodyPath() const;
    // The two combos' tool tips: what they list and which roster or body is chosen.
    std::string RosterToolTip() const;
    std::string BodyToolTip() const;
    void ConnectControls();
    void OnRowDone(quint64 id, bool sent);
    void OnRunFinished(bool stoppedByUser, bool failed, const QString& message, const QString& logPath);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    frame::CommandTable m_rosterCommands; // the roster list's menu
    BroadcastSender* m_sender = nullptr;
    BroadcastRunState m_state = BroadcastRunState::Idle;
    // The roster and the send box: panes of the page, which the window's lists reach by their ids.
    store::ListPane m_rosterPane;
    store::ListPane m_boxPane;
    store::CColorList* m_rosterList = nullptr;
    store::CColorList* m_boxList = nullptr;
    std::vector<RosterChoice> m_rosters; // the combo's items in order
    std::filesystem::path m_sendBoxPath;
    int m_lastList = 0;
    uint64_t m_nextRowId = 1;
    bool m_connected = false;
    std::function<bool(int listId, int row)> m_deleteMailRow;
    std::function<void(const std::filesystem::path&)> m_openLog;
};

} // namespace addressbook
