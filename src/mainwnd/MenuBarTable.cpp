#include "mainwnd/MenuBarTable.h"

#include "mainwnd/ControlIds.h"

namespace mainwnd {

namespace {

constexpr int kSeparator = 0;
constexpr std::string_view kLaunchers = "ショートカットの作成(&S)";

} // namespace

const std::array<std::string_view, kMenuBarPopupCount>& MenuBarTitles() {
    static const std::array<std::string_view, kMenuBarPopupCount> titles = {
        "ﾌｧｲﾙ(&F)　", "編集(&E)　",   "表示(&V)　",  "ﾒｰﾙ送受信(&J)　", "ﾒｰﾙ操作(&M)　",
        "ﾂｰﾙ(&T)　",  "ｲﾝﾎﾟｰﾄ(&I)　", "補助ﾂｰﾙ(&Z)", "ﾍﾙﾌﾟ(&H)"};
    return titles;
}

const std::vector<MenuBarEntry>& MenuBarEntries() {
    static const std::vector<MenuBarEntry> entries = {
        {kMenuFile, 32923, "名前を付けてHTML保存(&H)..."},
        {kMenuFile, 32788, "名前を付けてテキスト保存(&A)..."},
        {kMenuFile, kCmdSaveAttachmentsOfRow, "添付ファイルを保存(&F)..."},
        {kMenuFile, kSeparator, ""},
        {kMenuFile, kBtnPrint, "印刷する(&P)...\tAlt+P"},
        {kMenuFile, kSeparator, ""},
        {kMenuFile, 1022, "全体を検索する(&S)...\tAlt+S"},
        {kMenuFile, 32892, "バックアップフォルダを検索する(&B)..."},
        {kMenuFile, kSeparator, ""},
        {kMenuFile, kCmdMinimizeToTray, "タスクトレイにしまう(&T)"},

        {kMenuEdit, kCmdEditUndo, "元に戻す(&U)\tCtrl+Z"},
        {kMenuEdit, kSeparator, ""},
        {kMenuEdit, kCmdEditCut, "切り取り(&T)\tCtrl+X"},
        {kMenuEdit, kCmdEditCopy, "コピー(&C)\tCtrl+C"},
        {kMenuEdit, kCmdEditPaste, "貼り付け(&P)\tCtrl+V"},
        {kMenuEdit, kCmdEditClear, "削除(&D)\tCtrl+D"},
        {kMenuEdit, kSeparator, ""},
        {kMenuEdit, kCmdEditSelectAll, "全て選択(&A)\tCtrl+A"},
        {kMenuEdit, kSeparator, ""},
        {kMenuEdit, kCmdFindInShownPage, "メール内検索(&F)"},

        {kMenuView, kCmdToggleMainButtons, "メインボタンの表示を切り替える(&B)\tCtrl+W"},
        {kMenuView, kCmdToggleSearchView, "検索ビューの表示を切り替える(&S)\tCtrl+S"},
        {kMenuView, kCmdToggleToolView, "ツールビューの表示を切り替える(&T)\tCtrl+V"},
        {kMenuView, kToggleContentView, "コンテンツビューの表示を切り替える(&C)\tCtrl+G"},
        {kMenuView, kSeparator, ""},
        {kMenuView, kBtnHtml, "HTML表示とテキスト表示を切り替える(&H)\tAlt+O"},
        {kMenuView, kBtnFullScreen, "アイテム全画面表示する(&Z)\tAlt+C"},
        {kMenuView, kCmdOpenItemInViewer, "アイテムを別画面で表示する(&D)"},
        {kMenuView, kSmimeCertificate, "電子証明書を表示する(&V)"},
        {kMenuView, kSeparator, ""},
        {kMenuView, kBtnNextUnread, "次の未読メールを表示する(&G)\tAlt+G"},

        {kMenuSendReceive, kBtnReceive, "受信する(&R)\tAlt+R"},
        {kMenuSendReceive, kCmdServerOperations, "メールサーバーを操作する(&S)"},
        {kMenuSendReceive, kSeparator, ""},
        {kMenuSendReceive, kBtnNewMail, "新規に作成する(&N)...\tAlt+N"},
        {kMenuSendReceive, kBtnReply, "返信する(&Y)...\tAlt+Y"},
        {kMenuSendReceive, kBtnReplyAll, "全員に返信する(&Z)...\tAlt+Q"},
        {kMenuSendReceive, kBtnForward, "転送する(&X)...\tAlt+X"},
        {kMenuSendReceive, kBtnRedirect, "回送する(&K)...\tAlt+K"},
        {kMenuSendReceive, kSeparator, ""},
        {kMenuSendReceive, kBtnSend, "未送信メールを送信する(&W)\tAlt+W"},
        {kMenuSendReceive, kSeparator, ""},
        {kMenuSendReceive, kCmdShowAddressList, "宛先リストを表示する(&B)...\tCtrl+Y"},

        {kMenuMailOperations, kCmdNewTemplateText, "定型文書を作成する(&F)..."},
        {kMenuMailOperations, kSeparator, ""},
        {kMenuMailOperations, kCmdSelectAll, "全てのアイテムを選択する(&A)\tCtrl+A"},
        {kMenuMailOperations, kCmdMarkAllRead, "全てのメールを既読にする(&R)"},
        {kMenuMailOperations, kSeparator, ""},
        {kMenuMailOperations, kCmdDeleteAllToTrash, "全てのメールを削除(ごみ箱へ移動)する(&D)"},
        {kMenuMailOperations, kCmdPurgeAllItems, "全てのアイテムを完全削除する(&P)"},

        {kMenuTools, kBtnSettings, "設定(&U)...\tAlt+U"},
        {kMenuTools, kCmdMakeSignature, "署名を作成する(&S)..."},
        {kMenuTools, kCmdCustomizeScreen, "画面全体のカスタマイズ(&A)..."},
        {kMenuTools, kCmdCustomizeTreeItems, "ツリービューの表示アイテムのカスタマイズ(&I)..."},
        {kMenuTools, kCmdCustomizeListItems, "リストビューの表示アイテムのカスタマイズ(&L)..."},
        {kMenuTools, kSeparator, ""},
        {kMenuTools, kCmdCreateMailFolder, "メールフォルダを作成する(&F)..."},
        {kMenuTools, 32910, "メールフォルダを管理する(&M)..."},
        {kMenuTools, kCmdFolderSortingRules, "振り分け条件を設定する(&D)..."},
        {kMenuTools, kCmdEditForwardSettings, "自動回送メールを設定する(&K)..."},
        {kMenuTools, kSeparator, ""},
        {kMenuTools, kCmdRebuildAllLists, "全てのメールリストを再構築する(&X)"},
        {kMenuTools, kSeparator, ""},
        {kMenuTools, kCmdBackupAll, "一斉バックアップする(&B)..."},

        {kMenuImport, kCmdImportSignatures, "Outlook Expressの署名をインポートする(&S)..."},
        {kMenuImport, kCmdImportServers, "Outlook Expressのサーバーをインポートする(&E)..."},
        {kMenuImport, kCmdImportContactsFolder, "Windows アドレス帳をインポートする(&A)..."},
        {kMenuImport, kSeparator, ""},
        {kMenuImport, kCmdImportCsvAddresses, "CSVファイルを宛先リストへインポートする(&V)..."},
        {kMenuImport, kCmdImportVCard, "vCardファイルを宛先リストへインポートする(&C)..."},

        {kMenuUtilities, kCmdTakeOut, "メール環境を持ち出す(&G)..."},
        {kMenuUtilities, kCmdBringBack, "メール環境を持ち帰る(&R)..."},
        {kMenuUtilities, kSeparator, ""},
        {kMenuUtilities, kCmdLauncherDesktop, "デスクトップに作成(&D)", kLaunchers},
        {kMenuUtilities, kCmdLauncherApplications, "プログラムフォルダへ作成(&P)", kLaunchers},
        {kMenuUtilities, kCmdLauncherAutostart, "スタートアップフォルダへ作成(&U)", kLaunchers},
        {kMenuUtilities, kCmdLauncherDriveRoot, "起動ドライブのルートへ作成(&S)", kLaunchers},

        {kMenuHelp, kCmdShowHelp, "ヘルプを表示する(&H)..."},
        {kMenuHelp, kCmdOnlineHelp, "オンラインヘルプを表示する(&O)"},
        {kMenuHelp, kSeparator, ""},
        {kMenuHelp, kCmdShortcutList, "ショートカットキー一覧(&K)"},
        {kMenuHelp, kCmdWebShortcutList, "ショートカットキー一覧（Webメール)(&W)"},
        {kMenuHelp, kCmdHelpFont, "ヘルプファイルのフォントを変更する(&F)..."},
        {kMenuHelp, kSeparator, ""},
        {kMenuHelp, kCmdBugReportMail, "バグ報告、要望事項のメール(&B)..."},
        {kMenuHelp, kCmdUninstallNotes, "このソフトの削除にあたって(&D)..."},
        {kMenuHelp, kSeparator, ""},
        {kMenuHelp, kCmdAbout, "バージョン情報(&V)..."},
    };
    return entries;
}

} // namespace mainwnd
