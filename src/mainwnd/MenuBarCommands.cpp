/*
 * Supplies the menu bar's commands to a frame::CommandTable. kTexts gives the caption and key
 * shown for each command whose owner supplies none, and kRules gives the enable rule for commands
 * that are greyed by the current state. Each rule is a plain function of frame's ButtonState: the
 * shown view and list, the selection and its first item's flags, and which tree items are shown.
 * DescribeMenuBarCommands hands both tables to the table, and MenuBarCaption lets other menus
 * reuse the same captions.
 */
#include "mainwnd/MenuBarCommands.h"

#include <string_view>

#include "addressbook/AddressCommandIds.h"
#include "common/MailRecords.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/CommandTable.h"
#include "mainwnd/ButtonEnabling.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/MailSaveCaptions.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarTable.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

namespace mainwnd {

namespace {

struct CommandText {
    int id;
    std::string_view caption; // "&" before the access key
    // An empty shortcut means the item shows no key.
    std::string_view shortcut = {};
};

// Captions and keys of the commands whose owners give none of their own.
const CommandText kTexts[] = {
    {kCmdSaveAsHtml, kSaveAsHtmlCaption},
    {kCmdSaveAsText, kSaveAsTextCaption},
    {kCmdSaveAttachmentsOfRow, "添付ファイルを保存(&F)..."},
    {reading::kBtnPrint, "印刷する(&P)...", "Alt+P"},
    {store::kCmdFindAll, "全体を検索する(&S)...", "Alt+S"},
    {store::kCmdFindBackup, "バックアップフォルダを検索する(&B)..."},
    {kCmdMinimizeToTray, "タスクトレイにしまう(&T)"},
    {kCmdEditUndo, "元に戻す(&U)", "Ctrl+Z"},
    {kCmdEditCut, "切り取り(&T)", "Ctrl+X"},
    {kCmdEditCopy, "コピー(&C)", "Ctrl+C"},
    {kCmdEditPaste, "貼り付け(&P)", "Ctrl+V"},
    {kCmdEditClear, "削除(&D)", "Ctrl+D"},
    {kCmdEditSelectAll, "全て選択(&A)", "Ctrl+A"},
    {reading::kCmdFindInShownPage, "メール内検索(&F)"},
    {kCmdToggleMainButtons, "メインボタンの表示を切り替える(&B)", "Ctrl+W"},
    {kCmdToggleSearchView, "検索ビューの表示を切り替える(&S)", "Ctrl+S"},
    {kCmdToggleToolView, "ツールビューの表示を切り替える(&T)", "Ctrl+V"},
    {reading::kToggleContentView, "コンテンツビューの表示を切り替える(&C)", "Ctrl+G"},
    {reading::kBtnHtml, "HTML表示とテキスト表示を切り替える(&H)", "Alt+O"},
    {reading::kBtnFullScreen, "アイテム全画面表示する(&Z)", "Alt+C"},
    {kCmdOpenItemInViewer, "アイテムを別画面で表示する(&D)"},
    {reading::kSmimeCertificate, "電子証明書を表示する(&V)"},
    {kBtnNextUnread, "次の未読メールを表示する(&G)", "Alt+G"},
    {kBtnReceive, "受信する(&R)", "Alt+R"},
    {transport::kCmdServerOperations, "メールサーバーを操作する(&S)"},
    {compose::kBtnNewMail, "新規に作成する(&N)...", "Alt+N"},
    {compose::kBtnReply, "返信する(&Y)...", "Alt+Y"},
    {compose::kBtnReplyAll, "全員に返信する(&Z)...", "Alt+Q"},
    {compose::kBtnForward, "転送する(&X)...", "Alt+X"},
    {compose::kBtnRedirect, "回送する(&K)...", "Alt+K"},
    {transport::kBtnSend, "未送信メールを送信する(&W)", "Alt+W"},
    {addressbook::kCmdShowAddressList, "宛先リストを表示する(&B)...", "Ctrl+Y"},
    {compose::kCmdNewTemplateText, "定型文書を作成する(&F)..."},
    {kCmdSelectAll, "全てのアイテムを選択する(&A)", "Ctrl+A"},
    {store::kCmdMarkAllRead, "全てのメールを既読にする(&R)"},
    {store::kCmdDeleteAllToTrash, "全てのメールを削除(ごみ箱へ移動)する(&D)"},
    {store::kCmdPurgeAllItems, "全てのアイテムを完全削除する(&P)"},
    {settings::kBtnSettings, "設定(&U)...", "Alt+U"},
    {settings::kCmdMakeSignature, "署名を作成する(&S)..."},
    {settings::kCmdCustomizeScreen, "画面全体のカスタマイズ(&A)..."},
    {settings::kCmdCustomizeTreeItems, "ツリービューの表示アイテムのカスタマイズ(&I)..."},
    {settings::kCmdCustomizeListItems, "リストビューの表示アイテムのカスタマイズ(&L)..."},
    {kCmdCreateMailFolder, "メールフォルダを作成する(&F)..."},
    {store::kCmdManageFolders, "メールフォルダを管理する(&M)..."},
    {transport::kCmdFolderSortingRules, "振り分け条件を設定する(&D)..."},
    {transport::kCmdEditForwardSettings, "自動回送メールを設定する(&K)..."},
    {store::kCmdRebuildAllLists, "全てのメールリストを再構築する(&X)"},
    {kCmdBackupAll, "一斉バックアップする(&B)..."},
    {kCmdImportSignatures, "Outlook Expressの署名をインポートする(&S)..."},
    {kCmdImportServers, "Outlook Expressのサーバーをインポートする(&E)..."},
    {kCmdChooseOtherStore, "他のメールソフトの保存フォルダを選択する(&W)..."},
    {addressbook::kCmdImportContactsFolder, "Windows アドレス帳をインポートする(&A)..."},
    {kCmdImportCsvAddresses, "CSVファイルを宛先リストへインポートする(&V)..."},
    {addressbook::kCmdImportVCard, "vCardファイルを宛先リストへインポートする(&C)..."},
    {kCmdTakeOut, "メール環境を持ち出す(&G)..."},
    {kCmdBringBack, "メール環境を持ち帰る(&R)..."},
    {kCmdLauncherDesktop, "デスクトップに作成(&D)"},
    {kCmdLauncherApplications, "プログラムフォルダへ作成(&P)"},
    {kCmdLauncherAutostart, "スタートアップフォルダへ作成(&U)"},
    {kCmdLauncherDriveRoot, "起動ドライブのルートへ作成(&S)"},
    {kCmdShowHelp, "ヘルプを表示する(&H)..."},
    {kCmdOnlineHelp, "オンラインヘルプを表示する(&O)"},
    {kCmdShortcutList, "ショートカットキー一覧(&K)"},
    {kCmdWebShortcutList, "ショートカットキー一覧（Webメール)(&W)"},
    {kCmdHelpFont, "ヘルプファイルのフォントを変更する(&F)..."},
    {kCmdBugReportMail, "バグ報告、要望事項のメール(&B)..."},
    {kCmdUninstallNotes, "このソフトの削除にあたって(&D)..."},
    {kCmdAbout, "バージョン情報(&V)..."},
};

using Rule = bool (*)(const ButtonState&);

struct EnableRule {
    int id;
    Rule rule;
};

bool Selected(const ButtonState& s) {
    return s.selectedCount > 0;
}

bool SendItemsView(const ButtonState& s) {
    // Relies on the send-item view kinds running from pending to sent as one inclusive range of
    // values.
    return s.viewKind >= store::kViewPending && s.viewKind <= store::kViewSent;
}

bool ReceivedAndSelected(const ButtonState& s) {
    return store::IsReceivedMailView(s.viewKind) && Selected(s);
}

// In a received view the first selected mail's attachment flag decides. In a send-item view its
// info text must start with "A". In any other view a selection is enough.
bool SaveAttachments(const ButtonState& s) {
    if (!Selected(s))
        return false;
    if (store::IsReceivedMailView(s.viewKind))
        return (s.firstSelectedFlags & common::kHeaderHasAttachment) != 0;
    if (SendItemsView(s))
        return s.firstSelectedInfo.starts_with("A");
    return true;
}

// The address list and the web-mail view have no text to edit or copy.
bool ListWithText(const ButtonState& s) {
    return s.currentListId != 0 && s.currentListId != store::kAddressListId;
}

bool DraftBeingEdited(const ButtonState& s) {
    // Edit commands that change text need the drafts list and an editable draft, on top of a list
    // with text.
    return ListWithText(s) && s.currentListId == store::kDraftsListId && s.draftTextEditable;
}

bool ShownPageSearchable(const ButtonState& s) {
    return store::IsReceivedMailListId(s.currentListId) && !s.contentViewHidden;
}

bool CertificateOfSelection(const ButtonState& s) {
    // A certificate exists to show only when the first selected mail is signed or encrypted.
    const bool signedOrSealed =
        (s.firstSelectedFlags & (common::kHeaderSigned | common::kHeaderEncrypted)) != 0;
    return s.certificatesAvailable && store::IsReceivedMailListId(s.currentListId) && Selected(s) &&
           signedOrSealed;
}

// Lets a menu item follow the button with the same id, so menu and button grey together.
template <int Button> bool ButtonOn(const ButtonState& s) {
    return ButtonEnabled(Button, s);
}

bool SendPending(const ButtonState& s) {
    // Sending also needs the pending list shown in the tree, not only an enabled send button.
    return ButtonEnabled(transport::kBtnSend, s) && s.TreeItemShown(store::kPendingListId);
}

// This and PurgesList split any non-empty list between them: folder lists in a received view empty
// to the trash, and every other non-empty list is purged.
bool EmptiesReceivedFolder(const ButtonState& s) {
    return s.listHasRows && store::IsReceivedMailView(s.viewKind) && store::IsFolderListId(s.currentListId);
}

bool PurgesList(const ButtonState& s) {
    return s.listHasRows &&
           !(store::IsReceivedMailView(s.viewKind) && store::IsFolderListId(s.currentListId));
}

// Sorting rules belong to a folder whose directory is there, below an account's own folder.
bool FolderSortable(const ButtonState& s) {
    return s.shownFolderExists && !s.shownFolderIsAccountTop;
}

// Forward settings need the pending list in the tree, since forwarded mail is queued there.
bool FolderForwardable(const ButtonState& s) {
    return s.shownFolderExists && s.TreeItemShown(store::kPendingListId);
}

// Commands absent from this table get no rule from here. Where the button named differs from the
// command, as with the address book, the button's state decides.
const EnableRule kRules[] = {
    {kCmdSaveAttachmentsOfRow, SaveAttachments},
    {kCmdSaveAsHtml, ReceivedAndSelected},
    {kCmdSaveAsText, ReceivedAndSelected},
    {store::kCmdFindBackup, [](const ButtonState& s) { return s.TreeItemShown(store::kTreeBackupId); }},
    {kCmdEditUndo, DraftBeingEdited},
    {kCmdEditCut, DraftBeingEdited},
    {kCmdEditPaste, DraftBeingEdited},
    {kCmdEditClear, DraftBeingEdited},
    {kCmdEditCopy, ListWithText},
    {kCmdEditSelectAll, ListWithText},
    {reading::kCmdFindInShownPage, ShownPageSearchable},
    {kCmdOpenItemInViewer,
     [](const ButtonState& s) { return s.contentViewHidden && ButtonEnabled(reading::kBtnFullScreen, s); }},
    {reading::kBtnHtml, ButtonOn<reading::kBtnHtml>},
    {reading::kSmimeCertificate, CertificateOfSelection},
    {reading::kToggleContentView, [](const ButtonState& s) { return store::IsReceivedMailView(s.viewKind); }},
    {compose::kBtnNewMail, ButtonOn<compose::kBtnNewMail>},
    {compose::kBtnReply, ButtonOn<compose::kBtnReply>},
    {compose::kBtnReplyAll, ButtonOn<compose::kBtnReplyAll>},
    {compose::kBtnForward, ButtonOn<compose::kBtnForward>},
    {compose::kBtnRedirect, ButtonOn<compose::kBtnRedirect>},
    {transport::kBtnSend, SendPending},
    {addressbook::kCmdShowAddressList, ButtonOn<addressbook::kBtnAddressBook>},
    {compose::kCmdNewTemplateText,
     [](const ButtonState& s) { return s.TreeItemShown(store::kDraftsListId); }},
    {kCmdSelectAll, [](const ButtonState& s) { return s.listHasRows; }},
    {store::kCmdMarkAllRead,
     [](const ButtonState& s) { return s.listHasRows && store::IsReceivedMailView(s.viewKind); }},
    {store::kCmdDeleteAllToTrash, EmptiesReceivedFolder},
    {store::kCmdPurgeAllItems, PurgesList},
    {kCmdCreateMailFolder, [](const ButtonState& s) { return s.folderCount < store::kFolderCount; }},
    {transport::kCmdFolderSortingRules, FolderSortable},
    {transport::kCmdEditForwardSettings, FolderForwardable},
};

} // namespace

// Linear search returning the first match; an id not in kTexts gives an empty view, which callers
// treat as no caption.
std::string_view MenuBarCaption(int command) {
    for (const CommandText& text : kTexts)
        if (text.id == command)
            return text.caption;
    return {};
}

void DescribeMenuBarCommands(frame::CommandTable& table) {
    // Every kTexts row is described, including those without a key, and then each rule is attached
    // to its id.
    for (const CommandText& text : kTexts)
        table.Describe(text.id, std::string(text.caption), std::string(text.shortcut));
    for (const EnableRule& rule : kRules)
        table.AddEnableRule(rule.id, rule.rule);
}

} // namespace mainwnd
