/*
 * Builds the progress and status texts of a list rebuild by joining fixed phrases with folder,
 * list or month names and counts.
 */
#include "store/ListRebuildTexts.h"

#include <cstdio>
#include <string>

namespace store {

std::string RebuildCaption(int mode, bool upgradeRun) {
    // The upgrade run is tested before the mode, so it wins over any mode value.
    if (upgradeRun)
        return "バージョンアップ後のメールリストの再構築中";
    if (mode == 2)
        return "前回正常終了しなかったためメールリストの再構築中";
    if (mode == 1)
        return "実行環境変更のためメールリストの再構築中";
    return "メールリストの再構築中";
}

std::string RebuildFolderText(const std::string& folderName) {
    return "受信リスト処理中...\r\n" + folderName;
}

std::string RebuildBackupMonthText(const std::string& shownName) {
    return "バックアップを読み込み中..\r\n" + shownName;
}

std::string RebuildBackupYearMonthText(const std::string& yearName, int month) {
    char number[16];
    // The month is zero-padded to two digits, so 3 becomes "03".
    std::snprintf(number, sizeof number, "%02d", month);
    return "バックアップを読み込み中..\r\n" + yearName + " " + number + "月";
}

std::string RebuildOtherFolderText(const char* passText, const std::string& folderName) {
    return std::string(passText) + "(" + folderName + ")";
}

std::string RebuildFileText(const std::string& listName, int handled, int count) {
    // Example: list "A", handled 5 and count 20 give "A(5/20)" followed by the fixed phrase.
    return listName + "(" + std::to_string(handled) + "/" + std::to_string(count) + ") を処理中...";
}

} // namespace store
