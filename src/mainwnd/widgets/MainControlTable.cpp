#include "mainwnd/widgets/MainControlTable.h"

#include <algorithm>

#include "mainwnd/ControlIds.h"

namespace mainwnd {
namespace {

using F = ControlFamily;
using G = ControlGroup;
using namespace style;

std::vector<ControlDef> MakeTable() {
    std::vector<ControlDef> t;
    // The holiday link and the status line's progress bar are made with the list panes, first.
    t.push_back({kHolidayLink, F::Link, G::Always, 0, "祝日について"});
    t.push_back({kProgressBar, F::Progress, G::Always, kVisible});
    for (int id :
         {kBtnNextItem,   kBtnPrevItem,    kBtnSettings,       kBtnHelp,        kBtnHtml,   kBtnReceive,
          kBtnNextUnread, kBtnHistoryBack, kBtnHistoryForward, kBtnNewMail,     kBtnReply,  kBtnReplyAll,
          kBtnForward,    kBtnRedirect,    kBtnSend,           kBtnAddressBook, kBtnServer, kBtnFullScreen,
          kBtnDelete,     kBtnMark,        kBtnRead,           kBtnUnread,      kBtnPrint,  kBtnSearch,
          kBtnFolderBack, kBtnBackupList})
        t.push_back({id, F::LargeButton, G::Always, kVisible});
    t.push_back({kWebMailBrowser, F::BrowserPlace, G::Always, kVisible});
    t.push_back({kNoGroupNote, F::Static, G::Always, kEdge,
                 "\n\n表示する項目がありません。\n\nグループリストのアイテムが表示されます。"});
    t.push_back({kContentBrowser, F::BrowserPlace, G::Always, kVisible});
    t.push_back({kStatusRight, F::Static, G::Always, kVisible | kRight | kVCenter | kSingleLine});
    t.push_back({kStatusMiddle, F::Static, G::Always, kVisible | kVCenter | kSingleLine});
    t.push_back({kStatusLeft, F::Static, G::Always, kVisible | kVCenter | kSingleLine});
    t.push_back({kStatusIcon, F::IconStatic, G::Always, kVisible, nullptr, "app"});
    t.push_back({kThemedSideTabs, F::ThemedTab, G::Always, kVisible});
    t.push_back({kHideToolViewButton, F::SmallButton, G::Always, kVisible, nullptr, "panel-hide"});
    t.push_back({kWebTabs, F::ThemedTab, G::Always, kVisible | kTabsTop});
    t.push_back({kPlainSideTabs, F::Tab, G::Always, kVisible});
    t.push_back({kQuickSearchEdit, F::Edit, G::Always, kEdge});
    t.push_back({kCalendar, F::MonthCalendar});
    t.push_back({kWebAddressCombo, F::Combo, G::Always, kSorted});
    t.push_back(
        {kTextView, F::TextView, G::Always, kMultiLine | kReadOnly | kEdge | kMailFont | kScrollBars});
    const std::pair<int, const char*> draftButtons[] = {
        {kDraftEdit, "draft-edit"},     {kDraftSave, "draft-save"},
        {kDraftCancel, "draft-cancel"}, {kDraftKeepOnSend, "draft-keep"},
        {kDraftPrint, "draft-print"},   {kDraftInsertMode, "draft-insert-mode"}};
    for (const auto& [id, icon] : draftButtons)
        t.push_back({id, F::SmallButton, G::Always, 0, nullptr, icon});
    const std::pair<int, const char*> webButtons[] = {{kWebFavorites, "web-favorites"},
                                                      {kWebHome, "web-home"},
                                                      {kWebSignature1, "web-signature1"},
                                                      {kWebSignature2, "web-signature2"},
                                                      {kWebSignature3, "web-signature3"},
                                                      {kWebAddressList, "web-address-list"},
                                                      {kWebAddTab, "web-add-tab"},
                                                      {kWebId, "web-id"},
                                                      {kWebPassword, "web-password"},
                                                      {kWebHistory, "web-history"},
                                                      {kWebTabKey, "web-tab-key"},
                                                      {kWebForward, "web-forward"},
                                                      {kWebBack, "web-back"},
                                                      {kWebReload, "web-reload"}};
    for (const auto& [id, icon] : webButtons)
        t.push_back({id, F::FramedButton, G::WebMail, 0, nullptr, icon});
    t.push_back({kWebLoading, F::AnimatedPicture, G::WebMail, 0, nullptr, "web-loading"});
    const std::pair<int, const char*> labels[] = {{kBcRosterLabel, "送信名簿"}, {kBcSendBoxLabel, "送信BOX"},
                                                  {kBcSenderLabel, "差出人"},   {kBcRecipientLabel, "宛先"},
                                                  {kBcSubjectLabel, "件名"},    {kBcBodyLabel, "本文"}};
    for (const auto& [id, caption] : labels)
        t.push_back({id, F::Static, G::Always, kVCenter | kRight, caption});
    t.push_back({kBcSender, F::Edit, G::Always, kReadOnly | kEdge});
    t.push_back({kBcRecipient, F::Edit, G::Always, kReadOnly | kEdge});
    t.push_back({kBcSubject, F::Edit, G::Always, kMultiLine | kReadOnly | kEdge});
    t.push_back({kBcAttachments, F::ReportList, G::Always, kEdge});
    // From here to the body combo only with the broadcast item.
    t.push_back({kBcAttachmentsLabel, F::Static, G::Broadcast, 0, "添付ファイル"});
    t.push_back({kBcHonorific, F::CheckBox, G::Broadcast, 0, "敬称"});
    t.push_back({kBcIntervalLabel, F::Static, G::Broadcast, 0, "送信間隔(秒)"});
    t.push_back({kBcBody, F::Edit, G::Broadcast, kMultiLine | kReadOnly | kEdge | kMailFont | kScrollBars});
    t.push_back({kBcInterval, F::Edit, G::Broadcast, kDigits | kRight | kReadOnly | kEdge});
    t.push_back({kBcIntervalSpin, F::Spin, G::Broadcast});
    t.push_back({kBcUnique, F::CheckBox, G::Broadcast, 0, "ﾕﾆｰｸ"});
    t.push_back({kBcRosterCaption, F::GradientCaption, G::Broadcast, 0,
                 "同報メールの送信名簿に関する情報を表示しています　"});
    t.push_back({kBcBodyCaption, F::GradientCaption, G::Broadcast, 0,
                 "同報メールの送信メールに関する情報を表示しています　"});
    const ControlDef broadcastButtons[] = {
        {kBcDeleteBody, F::FramedButton, G::Broadcast, 0, "削除", "bc-delete"},
        {kBcBrowseBody, F::FramedButton, G::Broadcast, 0, "参照", "bc-browse-body"},
        {kBcBrowseRoster, F::FramedButton, G::Broadcast, 0, "参照", "bc-browse-roster"},
        {kBcNewBody, F::FramedButton, G::Broadcast, 0, "新規", "bc-new"},
        {kBcPreview, F::FramedButton, G::Broadcast, 0, "ﾌﾟﾚﾋﾞｭｰ", "bc-preview"},
        {kBcLog, F::FramedButton, G::Broadcast, 0, "ログ", "bc-log"},
        {kBcClearBox, F::FramedButton, G::Broadcast, 0, "ｸﾘｱ", "bc-clear"},
        {kBcChangeBody, F::FramedButton, G::Broadcast, 0, "変更", "bc-change"},
        {kBcSendBox, F::FramedButton, G::Broadcast, 0, "送信", "bc-send"},
        {kBcCopySelection, F::FramedLargeIconButton, G::Broadcast, 0, nullptr, "bc-copy-selection"},
        {kBcCopyRoster, F::FramedLargeIconButton, G::Broadcast, 0, nullptr, "bc-copy-roster"},
        {kBcStop, F::FramedLargeIconButton, G::Broadcast, 0, nullptr, "bc-stop"},
        {kBcRosterCombo, F::ExtendedCombo, G::Broadcast, kSorted},
        {kBcBodyCombo, F::ExtendedCombo, G::Broadcast, kSorted},
    };
    t.insert(t.end(), std::begin(broadcastButtons), std::end(broadcastButtons));
    for (int id : {kBarFrame, kBarSeparator1, kBarSeparator2, kBarSeparator3, kBarSeparator4, kBarSeparator5})
        t.push_back({id, F::Static, G::Always, kVisible | kSunken});
    t.push_back(
        {kTreeAuxList1, F::ReportList, G::Always, kNoHeader | kNoScroll | kSorted, nullptr, nullptr, 3});
    t.push_back(
        {kTreeAuxList2, F::ReportList, G::Always, kNoHeader | kNoScroll | kSorted, nullptr, nullptr, 1});
    t.push_back({kTreeAuxList3, F::ReportList, G::Always, 0, nullptr, nullptr, 11});
    for (int id : {kSideSplitBar, kVerticalSplitBar, kContentSplitBar})
        t.push_back({id, F::Separator});
    const std::pair<int, const char*> smallButtons[] = {
        {kQuickSearchButton, "quick-search"},     {kMailFontLarger, "font-larger"},
        {kMailFontSmaller, "font-smaller"},       {kToggleContentView, "panel-hide"},
        {kShowItemAgain, "show-again"},           {kSaveAttachments, "save-attachments"},
        {kSmimeCertificate, "smime-certificate"}, {kSmimeSignedContent, "smime-signed"},
        {kSmimeDecrypt, "smime-decrypt"}};
    for (const auto& [id, icon] : smallButtons)
        t.push_back({id, F::SmallButton, G::Always, 0, nullptr, icon});
    return t;
}

} // namespace

const std::vector<ControlDef>& MainControlTable() {
    static const std::vector<ControlDef> table = MakeTable();
    return table;
}

const ControlDef* FindControlDef(int id) {
    const auto& table = MainControlTable();
    auto it = std::find_if(table.begin(), table.end(), [id](const ControlDef& d) { return d.id == id; });
    return it == table.end() ? nullptr : &*it;
}

const char* FallbackAccessibleName(int id) {
    switch (id) {
    case kWebMailBrowser:
        return "Webメールのページ";
    case kContentBrowser:
        return "メールの内容";
    case kStatusLeft:
    case kStatusMiddle:
    case kStatusRight:
        return "ステータス";
    case kStatusIcon:
        return "状態";
    case kProgressBar:
        return "進行状況";
    case kThemedSideTabs:
    case kPlainSideTabs:
        return "ツールビューの切り替え";
    case kWebTabs:
        return "Webメールのタブ";
    case kQuickSearchEdit:
        return "クイック検索の文字列";
    case kQuickSearchButton:
        return "クイック検索";
    case kCalendar:
        return "カレンダー";
    case kMailFontLarger:
        return "メールの文字を大きくする";
    case kMailFontSmaller:
        return "メールの文字を小さくする";
    case kToggleContentView:
        return "プレビューの表示を切り替える";
    case kShowItemAgain:
        return "選択しているアイテムを再表示する";
    case kSaveAttachments:
        return "添付ファイルを保存する";
    case kSmimeCertificate:
        return "S/MIMEの証明書";
    case kSmimeSignedContent:
        return "S/MIMEの署名された内容";
    case kSmimeDecrypt:
        return "S/MIMEの復号";
    case kTreeAuxList1:
    case kTreeAuxList2:
    case kTreeAuxList3:
        return "補助リスト";
    case kSideSplitBar:
    case kVerticalSplitBar:
    case kContentSplitBar:
        return "分割バー";
    case kBarFrame:
    case kBarSeparator1:
    case kBarSeparator2:
    case kBarSeparator3:
    case kBarSeparator4:
    case kBarSeparator5:
        return "ボタンバーの区切り";
    default:
        return nullptr;
    }
}

} // namespace mainwnd
