/*
 * Describes every child control of the main window as one table of rows in creation order.
 * MakeTable pushes the rows family by family, and the ControlDef defaults fill whatever a row
 * leaves out: group Always, no style bits, no caption or icon. NameSilentControls then gives
 * spoken names to the rows that show neither caption nor tool tip. The table is built once, on the
 * first call of MainControlTable, and FindControlDef searches it by id.
 */
#include "mainwnd/widgets/MainControlTable.h"

#include <algorithm>

#include "addressbook/AddressCommandIds.h"
#include "addressbook/BroadcastPageIds.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

namespace mainwnd {
namespace {

using F = ControlFamily;
using G = ControlGroup;
using namespace style;

// One spoken name can serve several controls, such as the three status fields.
struct SpokenName {
    const char* name;
    std::vector<int> controls;
};

// The names screen readers tell for the controls that show neither caption nor tool tip.
void NameSilentControls(std::vector<ControlDef>& table) {
    const SpokenName names[] = {
        {"Webメールのページ", {reading::kWebMailBrowser}},
        {"メールの内容", {reading::kContentBrowser}},
        {"ステータス", {kStatusLeft, kStatusMiddle, kStatusRight}},
        {"状態", {kStatusIcon}},
        {"進行状況", {kProgressBar}},
        {"ツールビューの切り替え", {kThemedSideTabs, kPlainSideTabs}},
        {"Webメールのタブ", {reading::kWebTabs}},
        {"クイック検索の文字列", {kQuickSearchEdit}},
        {"クイック検索", {kQuickSearchButton}},
        {"カレンダー", {kCalendar}},
        {"メールの文字を大きくする", {reading::kMailFontLarger}},
        {"メールの文字を小さくする", {reading::kMailFontSmaller}},
        {"プレビューの表示を切り替える", {reading::kToggleContentView}},
        {"選択しているアイテムを再表示する", {reading::kShowItemAgain}},
        {"添付ファイルを保存する", {reading::kSaveAttachments}},
        {"S/MIMEの証明書", {reading::kSmimeCertificate}},
        {"S/MIMEの署名された内容", {reading::kSmimeSignedContent}},
        {"S/MIMEの復号", {reading::kSmimeDecrypt}},
        {"補助リスト", {kTreeAuxList1, kTreeAuxList2, kTreeAuxList3}},
        {"分割バー", {kSideSplitBar, kVerticalSplitBar, kContentSplitBar}},
        {"ボタンバーの区切り",
         {kBarFrame, kBarSeparator1, kBarSeparator2, kBarSeparator3, kBarSeparator4, kBarSeparator5}},
    };
    // Every row is checked against every name list, and an id missing from the table is passed
    // over. If two lists named the same id, the later one in names would win.
    for (ControlDef& def : table)
        for (const SpokenName& spoken : names)
            if (std::find(spoken.controls.begin(), spoken.controls.end(), def.id) != spoken.controls.end())
                def.spokenName = spoken.name;
}

// The order of push_back is the order MainControls::Create makes the controls in. A row without
// kVisible is made hidden and is shown later by the window.
std::vector<ControlDef> MakeTable() {
    std::vector<ControlDef> t;
    // The holiday link and the status line's progress bar are made with the list panes, first.
    t.push_back({kHolidayLink, F::Link, G::Always, 0, "祝日について"});
    t.push_back({kProgressBar, F::Progress, G::Always, kVisible});
    // These large buttons carry no caption or icon in this table, and all of them are made
    // visible.
    for (int id : {kBtnNextItem,           kBtnPrevItem,
                   settings::kBtnSettings, kBtnHelp,
                   reading::kBtnHtml,      kBtnReceive,
                   kBtnNextUnread,         kBtnHistoryBack,
                   kBtnHistoryForward,     compose::kBtnNewMail,
                   compose::kBtnReply,     compose::kBtnReplyAll,
                   compose::kBtnForward,   compose::kBtnRedirect,
                   transport::kBtnSend,    addressbook::kBtnAddressBook,
                   transport::kBtnServer,  reading::kBtnFullScreen,
                   store::kBtnDelete,      store::kBtnMark,
                   store::kBtnRead,        store::kBtnUnread,
                   reading::kBtnPrint,     store::kBtnSearch,
                   kBtnFolderBack,         settings::kBtnBackupList})
        t.push_back({id, F::LargeButton, G::Always, kVisible});
    t.push_back({reading::kWebMailBrowser, F::BrowserPlace, G::Always, kVisible});
    // No kVisible, so the note starts hidden. The two leading line breaks push its text down
    // inside the framed box.
    t.push_back({kNoGroupNote, F::Static, G::Always, kEdge,
                 "\n\n表示する項目がありません。\n\nグループリストのアイテムが表示されます。"});
    t.push_back({reading::kContentBrowser, F::BrowserPlace, G::Always, kVisible});
    // The status fields are added right, middle, then left; only the right field is right-aligned.
    t.push_back({kStatusRight, F::Static, G::Always, kVisible | kRight | kVCenter | kSingleLine});
    t.push_back({kStatusMiddle, F::Static, G::Always, kVisible | kVCenter | kSingleLine});
    t.push_back({kStatusLeft, F::Static, G::Always, kVisible | kVCenter | kSingleLine});
    t.push_back({kStatusIcon, F::IconStatic, G::Always, kVisible, nullptr, "app"});
    // Both side tab bars are made visible here; MainControls::Create then hides the one of the
    // look not in use.
    t.push_back({kThemedSideTabs, F::ThemedTab, G::Always, kVisible});
    t.push_back({kHideToolViewButton, F::SmallButton, G::Always, kVisible, nullptr, "panel-hide"});
    t.push_back({reading::kWebTabs, F::ThemedTab, G::Always, kVisible | kTabsTop});
    t.push_back({kPlainSideTabs, F::Tab, G::Always, kVisible});
    t.push_back({kQuickSearchEdit, F::Edit, G::Always, kEdge});
    // With only id and family, the calendar takes group Always and style 0, so it is made hidden.
    t.push_back({kCalendar, F::MonthCalendar});
    t.push_back({reading::kWebAddressCombo, F::Combo, G::Always, kSorted});
    t.push_back({reading::kTextView, F::TextView, G::Always,
                 kMultiLine | kReadOnly | kEdge | kMailFont | kScrollBars});
    // The draft buttons start hidden; MainControls::ShowInsertMode later swaps the insert-mode
    // button's icon between insert and overwrite.
    const std::pair<int, const char*> draftButtons[] = {
        {store::kDraftEdit, "draft-edit"},     {store::kDraftSave, "draft-save"},
        {store::kDraftCancel, "draft-cancel"}, {store::kDraftKeepOnSend, "draft-keep"},
        {reading::kDraftPrint, "draft-print"}, {store::kDraftInsertMode, "draft-insert-mode"}};
    for (const auto& [id, icon] : draftButtons)
        t.push_back({id, F::SmallButton, G::Always, 0, nullptr, icon});
    // Group WebMail: these rows are made only when the setup asks for web mail.
    const std::pair<int, const char*> webButtons[] = {{reading::kWebFavorites, "web-favorites"},
                                                      {reading::kWebHome, "web-home"},
                                                      {reading::kWebSignature1, "web-signature1"},
                                                      {reading::kWebSignature2, "web-signature2"},
                                                      {reading::kWebSignature3, "web-signature3"},
                                                      {reading::kWebAddressList, "web-address-list"},
                                                      {reading::kWebAddTab, "web-add-tab"},
                                                      {reading::kWebId, "web-id"},
                                                      {reading::kWebPassword, "web-password"},
                                                      {reading::kWebHistory, "web-history"},
                                                      {reading::kWebTabKey, "web-tab-key"},
                                                      {reading::kWebForward, "web-forward"},
                                                      {reading::kWebBack, "web-back"},
                                                      {reading::kWebReload, "web-reload"}};
    for (const auto& [id, icon] : webButtons)
        t.push_back({id, F::FramedButton, G::WebMail, 0, nullptr, icon});
    t.push_back({reading::kWebLoading, F::AnimatedPicture, G::WebMail, 0, nullptr, "web-loading"});
    // These broadcast labels are group Always, unlike the broadcast rows further down, and start
    // hidden.
    const std::pair<int, const char*> labels[] = {
        {addressbook::kBcRosterLabel, "送信名簿"}, {addressbook::kBcSendBoxLabel, "送信BOX"},
        {addressbook::kBcSenderLabel, "差出人"},   {addressbook::kBcRecipientLabel, "宛先"},
        {addressbook::kBcSubjectLabel, "件名"},    {addressbook::kBcBodyLabel, "本文"}};
    for (const auto& [id, caption] : labels)
        t.push_back({id, F::Static, G::Always, kVCenter | kRight, caption});
    t.push_back({addressbook::kBcSender, F::Edit, G::Always, kReadOnly | kEdge});
    t.push_back({addressbook::kBcRecipient, F::Edit, G::Always, kReadOnly | kEdge});
    t.push_back({addressbook::kBcSubject, F::Edit, G::Always, kMultiLine | kReadOnly | kEdge});
    t.push_back({addressbook::kBcAttachments, F::ReportList, G::Always, kEdge});
    // From here to the body combo only with the broadcast item.
    t.push_back({addressbook::kBcAttachmentsLabel, F::Static, G::Broadcast, 0, "添付ファイル"});
    t.push_back({addressbook::kBcHonorific, F::CheckBox, G::Broadcast, 0, "敬称"});
    t.push_back({addressbook::kBcIntervalLabel, F::Static, G::Broadcast, 0, "送信間隔(秒)"});
    t.push_back({addressbook::kBcBody, F::Edit, G::Broadcast,
                 kMultiLine | kReadOnly | kEdge | kMailFont | kScrollBars});
    t.push_back({addressbook::kBcInterval, F::Edit, G::Broadcast, kDigits | kRight | kReadOnly | kEdge});
    // The spin row sits directly after kBcInterval, the control before it in this table.
    t.push_back({addressbook::kBcIntervalSpin, F::Spin, G::Broadcast});
    t.push_back({addressbook::kBcUnique, F::CheckBox, G::Broadcast, 0, "ﾕﾆｰｸ"});
    t.push_back({addressbook::kBcRosterCaption, F::GradientCaption, G::Broadcast, 0,
                 "同報メールの送信名簿に関する情報を表示しています　"});
    t.push_back({addressbook::kBcBodyCaption, F::GradientCaption, G::Broadcast, 0,
                 "同報メールの送信メールに関する情報を表示しています　"});
    // Full rows are written out here because these buttons carry captions as well as icons, which
    // the pair lists above cannot hold.
    const ControlDef broadcastButtons[] = {
        {addressbook::kBcDeleteBody, F::FramedButton, G::Broadcast, 0, "削除", "bc-delete"},
        {addressbook::kBcBrowseBody, F::FramedButton, G::Broadcast, 0, "参照", "bc-browse-body"},
        {addressbook::kBcBrowseRoster, F::FramedButton, G::Broadcast, 0, "参照", "bc-browse-roster"},
        {addressbook::kBcNewBody, F::FramedButton, G::Broadcast, 0, "新規", "bc-new"},
        {addressbook::kBcPreview, F::FramedButton, G::Broadcast, 0, "ﾌﾟﾚﾋﾞｭｰ", "bc-preview"},
        {addressbook::kBcLog, F::FramedButton, G::Broadcast, 0, "ログ", "bc-log"},
        {addressbook::kBcClearBox, F::FramedButton, G::Broadcast, 0, "ｸﾘｱ", "bc-clear"},
        {addressbook::kBcChangeBody, F::FramedButton, G::Broadcast, 0, "変更", "bc-change"},
        {addressbook::kBcSendBox, F::FramedButton, G::Broadcast, 0, "送信", "bc-send"},
        {addressbook::kBcCopySelection, F::FramedLargeIconButton, G::Broadcast, 0, nullptr,
         "bc-copy-selection"},
        {addressbook::kBcCopyRoster, F::FramedLargeIconButton, G::Broadcast, 0, nullptr, "bc-copy-roster"},
        {addressbook::kBcStop, F::FramedLargeIconButton, G::Broadcast, 0, nullptr, "bc-stop"},
        {addressbook::kBcRosterCombo, F::ExtendedCombo, G::Broadcast, kSorted},
        {addressbook::kBcBodyCombo, F::ExtendedCombo, G::Broadcast, kSorted},
    };
    t.insert(t.end(), std::begin(broadcastButtons), std::end(broadcastButtons));
    // The bar frame and its separators are visible sunken statics; their spoken names come from
    // NameSilentControls.
    for (int id : {kBarFrame, kBarSeparator1, kBarSeparator2, kBarSeparator3, kBarSeparator4, kBarSeparator5})
        t.push_back({id, F::Static, G::Always, kVisible | kSunken});
    // The last field is the count of untitled columns: 3, 1 and 11. The third list has style 0, so
    // it keeps headings and scroll bars, is not sorted and starts hidden.
    t.push_back(
        {kTreeAuxList1, F::ReportList, G::Always, kNoHeader | kNoScroll | kSorted, nullptr, nullptr, 3});
    t.push_back(
        {kTreeAuxList2, F::ReportList, G::Always, kNoHeader | kNoScroll | kSorted, nullptr, nullptr, 1});
    t.push_back({kTreeAuxList3, F::ReportList, G::Always, 0, nullptr, nullptr, 11});
    // The split bars get only a family, so they too are made hidden.
    for (int id : {kSideSplitBar, kVerticalSplitBar, kContentSplitBar})
        t.push_back({id, F::Separator});
    // The content-view toggle shares the "panel-hide" icon with the tool-view hide button.
    const std::pair<int, const char*> smallButtons[] = {{kQuickSearchButton, "quick-search"},
                                                        {reading::kMailFontLarger, "font-larger"},
                                                        {reading::kMailFontSmaller, "font-smaller"},
                                                        {reading::kToggleContentView, "panel-hide"},
                                                        {reading::kShowItemAgain, "show-again"},
                                                        {reading::kSaveAttachments, "save-attachments"},
                                                        {reading::kSmimeCertificate, "smime-certificate"},
                                                        {reading::kSmimeSignedContent, "smime-signed"},
                                                        {reading::kSmimeDecrypt, "smime-decrypt"}};
    for (const auto& [id, icon] : smallButtons)
        t.push_back({id, F::SmallButton, G::Always, 0, nullptr, icon});
    // Must run after every row is pushed; a row added afterwards would get no spoken name.
    NameSilentControls(t);
    return t;
}

} // namespace

// The function-local static is built on the first call only; the returned reference and the
// literal pointers in its rows stay valid for the rest of the run.
const std::vector<ControlDef>& MainControlTable() {
    static const std::vector<ControlDef> table = MakeTable();
    return table;
}

// A linear scan that returns the first row with the id, or null.
const ControlDef* FindControlDef(int id) {
    const auto& table = MainControlTable();
    auto it = std::find_if(table.begin(), table.end(), [id](const ControlDef& d) { return d.id == id; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace mainwnd
