/*
 * Looks up a folder command's menu caption by a straight scan of one fixed table of command ids
 * and texts; a command with no row gives an empty string.
 */
#include "store/FolderCommandCaptions.h"

#include "store/FolderCommandIds.h"

namespace store {

namespace {

struct FolderCommandText {
    int command;
    const char* caption;
};

// Three customise ids share one caption, and each switch's two ids (backup target, forwarding) get
// one text per state.
constexpr FolderCommandText kCaptions[] = {
    {kCmdBackupTargetOn, "一斉バックアップの対象にする(&B)"},
    {kCmdBackupTargetOff, "一斉バックアップの対象外にする(&B)"},
    {kCmdBroadcastRosterToggle, "同報メールの名簿フォルダの対象にする(&Y)"},
    {kCmdForwardingStart, "自動回送を開始する(現在停止中)(&L)"},
    {kCmdForwardingStop, "自動回送を停止する(現在運用中)(&L)"},
    {kCmdCreateSubFolder, "サブフォルダを作成する(&S)..."},
    {kCmdRenameFolder, "フォルダ名を変更する(&H)..."},
    {kCmdCustomizeFolder, "フォルダをカスタマイズする(&C)..."},
    {kCmdDeleteFolder, "フォルダを削除する(&D)"},
    {kCmdExcludeOutsideFolder, "フォルダをメールフォルダから除外する(&V)"},
    {kCmdRegisterOutsideFolder, "外部フォルダ（固定ﾄﾞﾗｲﾌﾞ）の登録(&F)..."},
    {kCmdRegisterOutsideStartDriveFolder, "外部フォルダ（起動ﾄﾞﾗｲﾌﾞ）の登録(&R)..."},
    {kCmdNewTopFolder, "新規フォルダの作成(&N)..."},
    {kCmdNewMailFolder, "メールフォルダを作成する(&F)..."},
    {kCmdCustomizeShownFolder, "フォルダをカスタマイズする(&C)..."},
    {kCmdCustomizeShownFolderToo, "フォルダをカスタマイズする(&C)..."},
};

} // namespace

const char* FolderCommandCaption(int command) {
    for (const FolderCommandText& row : kCaptions)
        if (row.command == command)
            return row.caption;
    // Empty rather than null, so a caller can use the result as a C string without checking it.
    return "";
}

} // namespace store
