#pragma once
// CMReply: the compose window, a top-level window of its own (not kept above the main window).
// It takes everything it shows from the record handed to it at creation: header fields, the body
// built by mode, the account and priority, the image and caption; it shows the rows the view
// flags ask for and, for a redirect, the redirected mail as a page. Closing a changed window asks
// to save. The commands of its tool bar and buttons arrive at OnUnbuiltCommand until their parts
// are built.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/MailRecords.h"
#include "compose/widgets/ComposeWindowState.h"

class QAction;
class QComboBox;
class QMenuBar;
class QPoint;
class QMenu;
class QLabel;
class QPushButton;
class QSpinBox;
class QCheckBox;
class QDialog;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace frame {
class ComposeHost;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace reading {
class MailView;
}

namespace compose {

class CAttachDlg;
class CEditEdit;
class CHtmlEditCtrl2;
class CompletionField;
class SendWorker;
struct SendEnvironment;

class CMReply : public QMainWindow {
    Q_OBJECT
public:
    // Builds and fills the window from `record` (read only here); the caller shows it.
    // `feedback`: the window sends to a fixed address and shows no tool bar.
    // `state` (kept by the compose service) outlives the window.
    CMReply(frame::ComposeHost& host, ComposeWindowState& state, const common::SendItemRecord& record,
            bool feedback = false);
    ~CMReply() override;

    // The close request (close box, Escape on an unchanged window): asks to save a changed window
    // except a redirect; answers false when the window stays.
    bool OnCancel();
    // The window is done after a send: no question, closed.
    void OnOK();
    // True once the user closed the window; the service then deletes it without asking.
    bool IsClosed() const { return m_closed; }
    // Any header field, the account, the priority or the body changed since start or the last save.
    bool IsDirty() const;
    // Marks every field unchanged (after a save).
    void ClearModified();

    // Recipients added to the To (1030), Cc (1034) or Bcc (1060) field: "," joins them to what
    // the field holds; the field's height follows its lines.
    void AddAddresses(int fieldId, const std::string& addresses);

    // The rows shown for the current view flags, body kind and mode, and the layout after them.
    void ApplyPaneVisibility();

    // Every command of the tool bar, the buttons and the HTML row: the built ones are handled,
    // the rest go to OnUnbuiltCommand.
    void OnCommand(int id);
    // A command given by one of the window's buttons, tools or menu items: OnCommand, after the
    // control's event for a command that opens a dialog first (OpensDialogFirst).
    void OnControlCommand(int id);
    // Where every command of a later part arrives: the id is kept.
    virtual void OnUnbuiltCommand(int id);
    int lastUnbuiltCommand() const { return m_lastUnbuiltCommand; }
    // The save command; answers true when the window may close after it. Until saving is built
    // it hands command 1390 to OnUnbuiltCommand and answers true.
    virtual bool Save();

    // The question before closing a changed window: Yes, No or Cancel as QMessageBox buttons; a
    // message box unless a test answers.
    std::function<int(const QString& text)> askSave;

    // What tests and later parts read.
    QString FieldText(int controlId) const; // line ends as CR LF
    QWidget* Control(int controlId) const;
    int FocusedControl() const;
    int AccountSlot() const;
    int PriorityIndex() const;
    const std::string& IconName() const { return m_iconName; }
    int mode() const { return m_mode; }
    QAction* ToolAction(int command) const;
    const std::filesystem::path& ownFolder() const { return m_ownFolder; }
    const std::filesystem::path& redirectPage() const { return m_redirectPage; }
    reading::MailView* redirectView() const { return m_redirectView; }
    bool htmlFlag() const { return m_htmlFlag; }

    // HTML editing (CMReplyHtml.cpp).
    // Text mail to HTML mail (a new page from the text, or the text's own page made safe), or
    // back after the question; Cancel keeps the HTML.
    void SwitchHtmlText();
    // Shows view tab 0 (page editor), 1 (HTML source) or 2 (preview), carrying edits across.
    void ShowHtmlTab(int tab);
    int HtmlTab() const { return m_htmlShownTab; }
    // The body's HTML for the send, with a line break after every <br>: from the source field on
    // tab 1, else from the editor, which answers later; empty in text mode. `ok` is false when
    // the editor could not be read and the last page the window holds is given instead.
    void HtmlSource(std::function<void(bool ok, const std::string& html)> done);
    // The image files the user inserted in the editor; the send embeds only these and the files
    // of the mail's own folder.
    std::set<std::filesystem::path> InsertedImages() const;
    // The stored item's own folder (empty for a new mail): the send looks for its images there.
    const std::filesystem::path& itemFolder() const { return m_itemFolder; }
    // A formatting command of the HTML row (1165-1179, 6163) or a colour command (6300+, 6400+).
    bool OnHtmlCommand(int id);
    // Selects the font combo's entry of the page's body font, else of the editor's font (later).
    void SyncFontNameCombo(const std::string& html);
    // Pastes signature 0-2 into the editor through the clipboard.
    void InsertSignatureHtml(int signature);
    CHtmlEditCtrl2* htmlEditor() const { return m_htmlEditor; }
    CHtmlEditCtrl2* htmlPreview() const { return m_htmlPreview; }
    bool modifiedFlag() const { return m_modified; }
    std::filesystem::path HtmlWorkFolder();
    // Questions and choices a test answers in place of the user: the switch back to text (a
    // QMessageBox button), the refusal of the body defaults, the colour popup (the command
    // chosen, 0 for none) and the body defaults dialog (the new body tag, none on Cancel).
    std::function<int(const QString& text)> askHtmlToText;
    std::function<void(const QString& text)> showHtmlRefusal;
    std::function<int(QMenu& popup)> trackColorPopup;
    std::function<std::optional<std::string>(const std::string& html, QComboBox* fonts)> runHtmlDefaults;

    // Sending, holding and saving (CMReplySend.cpp).
    // 1293: the mail checked, asked about and sent on a worker thread while the window waits
    // disabled; a sent mail is recorded and the window closes, a failure keeps it open.
    void OnSendNow();
    // 1294: the mail held in the pending folder; the window closes.
    void OnSendLater();
    // 1390: the mail stored as a draft, template, pending, sent item or broadcast body; the
    // window stays. True when it was stored (an HTML body is stored when the editor answers,
    // and then false is answered).
    bool OnSave();
    // 1825: the body as a phone shows it.
    void OnPhonePreview();
    bool IsSending() const;
    // Questions and messages a test answers in place of the user: an OK/Cancel question (true
    // for OK), a message with its QMessageBox icon, the phone preview dialog run.
    std::function<bool(const QString& text)> askOkCancel;
    std::function<void(const QString& text, int icon, const QString& caption)> showMessage;
    std::function<void(QDialog& preview)> runPhonePreview;
    // A send's settings before it starts (the port that means TLS, the connection's time-out).
    std::function<void(SendEnvironment& env)> adjustSend;
    // Broadcast bodies: the folder of new bodies and the broadcast page told about a saved one.
    std::function<std::filesystem::path()> broadcastBodyFolder;
    std::function<void(const std::string& file, bool added)> broadcastBodySaved;

    // Address picker (CMReplyPicker.cpp).
    // 1415: the picker with its three boxes, then the body takes the focus; 1532, 1534, 1533:
    // the picker for To, Cc or Bcc, then that field takes the focus with the caret at its end.
    // What the picker hands on goes into To, Cc and Bcc one line at a time, as AddToAddresses and its
    // siblings add it.
    void OnAddressPicker(int command);
    // How the picker (a mainwnd::AddressPicker) is run: modally unless a test drives it.
    std::function<int(QDialog& picker)> runPicker;

    // Commands and tools (CMReplyCommands.cpp, CMReplyTools.cpp).
    // The commands handled there; false for any other.
    bool OnToolCommand(int id);
    // Recipients from the address picker: appended to To (Cc then rewritten in its normal form),
    // to Cc (rewritten so) or to Bcc; the field marked modified and its height following it.
    void AddToAddresses(const std::string& text);
    void AddCcAddresses(const std::string& text);
    void AddBccAddresses(const std::string& text);
    // A file dropped on the window: appended to the attachment list; a path the list cannot hold
    // is refused with a message (false).
    bool AddAttachmentFile(const std::string& path);
    // The body replaced by a dropped file's whole text; false for a missing or empty file.
    bool SetBodyFromFile(const std::filesystem::path& path);
    // 1030, 1034 or 1060 for a screen point inside that visible, enabled field, else 0.
    int AddressFieldFromPoint(const QPoint& screenPoint) const;
    // 1528 (dialog mode 1: the file dialog at once) and 1239 (mode 2: the list first).
    void OnAttach(int dialogMode);
    // 1158: the body written to the editor's file and the editor started on it.
    void OnExternalEditor();
    // A field got the focus: a newer editor file is offered for reloading once.
    void CheckEditorFile();
    void OnHelp();
    // The menu items' states, as each popup opens.
    void UpdateMenuState();
    QAction* MenuAction(int command) const;
    QMenuBar* commandMenus() const { return m_commandMenus; }
    bool editorStarted() const { return m_editorStarted; }
    const std::filesystem::path& editorFile() const { return m_editorFile; }
    // Seams a test sets: a modal dialog run (its result), the attachments dialog before it runs,
    // a program start and a file opened with its associated program.
    std::function<int(QDialog& dialog)> runModal;
    std::function<void(CAttachDlg& dialog)> prepareAttachDialog;
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    std::function<bool(const QString& path)> openFile;

private:
    void PrepareCommands();
    void CreateCommandMenus();
    int RunModal(QDialog& dialog);
    void RunFocusedEditCommand(int id);
    void InsertSignature(int signature);
    void ToggleViewFlag(int flag);
    void EditRecipientList(int id);
    void AppendToAddressField(CEditEdit* field, const std::string& text);
    void ChangeMailFont(bool larger);
    void ToggleInsertMode();
    void ShowInsertMode(bool insert);
    void StoreWrapSettings();
    void OnBlankLinesCheck();
    void OnFieldDropOutside(CEditEdit* source, const QPoint& screenPoint);
    QMenuBar* m_commandMenus = nullptr;
    std::map<int, QAction*> m_menuActions;
    QMenu* m_addressSubmenu = nullptr;
    std::filesystem::path m_editorFile;
    std::filesystem::file_time_type m_editorTime{};
    bool m_editorStarted = false;
    bool m_checkingEditor = false;
    QPointer<CEditEdit> m_dragSource;
    int m_dragStart = 0, m_dragEnd = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up, in its order (CMReply.cpp).
    void CreateToolBar();
    void CreateControls();
    void TakeRecord(const common::SendItemRecord& record);
    void FillAccounts(int slot);
    void FillPriority(const std::string& priority);
    void FillFields(const common::SendItemRecord& record);
    void ShowRedirectPage();
    void PlaceFocus(const std::string& signature);
    void PrepareFields();
    void UpdateClock();
    void StartExternalEditorIfAsked();
    // Controls (CMReplyControls.cpp).
    CEditEdit* AddEdit(int id, const QString& name, const QString& tip, bool singleLine);
    QPushButton* AddButton(int id, const QString& caption, const QString& tip);
    QLabel* AddLabel(int id, const QString& caption);
    void Register(int id, QWidget* widget);
    void SetShown(int id, bool shown);
    void OnAccountChanged();
    void CloseWindow();
    bool IsAddressField(const QObject* object) const;
    // HTML editing (CMReplyHtml.cpp).
    QWidget* CreateHtmlRow();
    void CreateHtmlViews();
    void ShowHtmlControls();
    void LayoutHtmlPane();
    void OnToggleHtmlMail();
    void OnHtmlFontSize(int step);
    void OnHtmlColorPopup();
    void OnApplyHtmlDefaults();
    void OnHtmlFontNameChange();
    bool RouteEditToHtml(int id);
    void LoadHtmlEditor(const std::string& page);
    void LoadHtmlPreview(const std::string& page);
    void ApplyHtmlDefaults(const std::string& html);
    void SetSourceText(const std::string& html);
    std::optional<std::string> RunHtmlDefaultsDialog(const std::string& html);
    void SelectHtmlFont(const std::string& name);
    bool IsHtmlEditKey(QObject* watched, QEvent* event) const;
    // Sending (CMReplySend.cpp).
    void CollectRecord(std::function<void(common::SendItemRecord record)> done);
    bool Confirm(const QString& text);
    void Tell(const QString& text, int icon, const QString& caption = {});
    void OnSendFinished(common::SendItemRecord record, bool success, const QString& error);
    void RecordSentMail(common::SendItemRecord& record);
    void RemoveSentItem();
    void CountAddressBookUse(const common::SendItemRecord& record);
    bool SaveRecord(common::SendItemRecord record);
    bool SaveBroadcastBody(common::SendItemRecord& record);
    std::unique_ptr<SendWorker> m_sendWorker;
    bool m_makingPhoneText = false;
    bool m_sending = false;

    // The main window's side: the pointers hold only while that window lives.
    bool MainAlive() const { return !m_mainWindow.isNull(); }
    QPointer<QWidget> m_mainWindow;
    frame::ComposeHost* m_host = nullptr;
    frame::RunContext* m_run = nullptr;
    ComposeWindowState* m_state = nullptr;
    bool m_feedback = false;
    int m_mode = 0;
    int m_listId = 0;
    bool m_htmlFlag = false;
    bool m_redirectPageFlag = false;
    bool m_modified = false; // set by HTML editing
    bool m_priorityChanged = false;
    bool m_closed = false;
    bool m_starting = true;
    int m_lastUnbuiltCommand = 0;
    std::string m_iconName;
    // Copies of the record's fields that the actions of later parts use.
    std::string m_mailFile, m_forward, m_textFile, m_saveHeader, m_startFile, m_groupList, m_addressBookFiles,
        m_inReplyTo, m_references, m_storedItemFile;
    int m_rowNumber = 0;
    std::filesystem::path m_ownFolder;
    std::filesystem::path m_redirectPage;

    std::map<int, QWidget*> m_controls;
    std::map<int, QAction*> m_actions;
    std::vector<CEditEdit*> m_edits; // the eight edit fields, undo-tracked
    std::vector<std::unique_ptr<CompletionField>> m_completions;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_account = nullptr;
    QComboBox* m_priority = nullptr;
    CEditEdit* m_from = nullptr;
    CEditEdit* m_to = nullptr;
    CEditEdit* m_cc = nullptr;
    CEditEdit* m_bcc = nullptr;
    CEditEdit* m_attachments = nullptr;
    CEditEdit* m_replyTo = nullptr;
    CEditEdit* m_subject = nullptr;
    CEditEdit* m_body = nullptr;
    CEditEdit* m_phoneBody = nullptr;
    QStackedWidget* m_bodyStack = nullptr;
    QTabBar* m_htmlTabs = nullptr;
    reading::MailView* m_redirectView = nullptr;
    QPushButton* m_sendNow = nullptr;
    QPushButton* m_sendLater = nullptr;
    QToolButton* m_editorButton = nullptr;
    QWidget* m_wrapRow = nullptr;
    QWidget* m_phoneRow = nullptr;
    QCheckBox* m_wrapCheck = nullptr;
    QSpinBox* m_wrapWidth = nullptr;
    QCheckBox* m_blankLinesCheck = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_clock = nullptr;
    QTimer m_clockTimer; // timer 33
    // HTML editing.
    QWidget* m_htmlRow = nullptr;
    QComboBox* m_htmlFont = nullptr;
    CHtmlEditCtrl2* m_htmlEditor = nullptr;  // 1000, editing on
    CHtmlEditCtrl2* m_htmlPreview = nullptr; // 1003, editing off
    std::vector<QWidget*> m_formatControls;  // off while tab 0 is not shown
    int m_htmlShownTab = 0;
    quint64 m_htmlTabChanges = 0; // a tab change makes the answers of the one before stale
    bool m_switchingTab = false;
    std::filesystem::path m_itemFolder; // the stored item's own folder; its files may be shown
};

} // namespace compose
