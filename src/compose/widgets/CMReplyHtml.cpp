// The compose window's HTML side: the view tabs and the formatting row, the switch between text
// and HTML mail, carrying edits between the page editor, the source field and the preview, the
// colour popup, the body defaults, signatures pasted into the page and the HTML for the send.

#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "common/TextUtil.h"
#include "compose/AttachmentCopies.h"
#include "compose/BodyTagParser.h"
#include "compose/ComposeHtmlIds.h"
#include "compose/ComposeHtmlRules.h"
#include "compose/ComposeIds.h"
#include "compose/EditCommands.h"
#include "compose/HtmlSanitize.h"
#include "compose/HtmlText.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CHtmlBody.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeHtmlDrawing.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainFonts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/ControlIds.h"

namespace compose {

namespace {

// Asked before an HTML body is turned back into text. Only an Ok answer goes on.
constexpr const char* kToTextQuestion =
    "テキストメール作成画面にするとHTML関係の情報が失われますが、いいですか?";
// Shown when a page lacks the author meta tag and so cannot take body defaults.
constexpr const char* kDefaultsRefusal = "このファイルは初期値設定ができません。";

// One formatting button: the command id it sends and the text used as both its tip and its
// accessible name.
struct FormatButton {
    int id;
    const char* tip;
};

// In row order after the font combo.
const FormatButton kFormatButtons[] = {
    {kCmdHtmlFontLarger, "文字を大きくする"},
    {kCmdHtmlFontSmaller, "文字を小さくする"},
    {kCmdHtmlBold, "太字"},
    {kCmdHtmlItalic, "斜体"},
    {kCmdHtmlUnderline, "下線"},
    {kCmdHtmlColorPopup, "文字色・背景色"},
    {kCmdHtmlAlignLeft, "左揃え"},
    {kCmdHtmlCenter, "中央揃え"},
    {kCmdHtmlAlignRight, "右揃え"},
    {kCmdHtmlImage, "画像の挿入"},
    {kCmdHtmlLink, "ハイパーリンクの挿入"},
    {kCmdHtmlLine, "水平線の挿入"},
};

// The point size of the mail font, as the new page's body takes it.
int MailFontPoints(int storedHeight) {
    // The stored height may be negative, and its magnitude is the pixel size. Pixels become points
    // at 72 per 96 with rounding, and 0 falls back to 10 points. For example, -16 gives 16 pixels
    // and (1152+48)/96 = 12 points, while 13 gives (936+48)/96 = 10.
    const int pixels = storedHeight < 0 ? -storedHeight : storedHeight;
    return pixels == 0 ? 10 : (pixels * 72 + 48) / 96;
}

// Colours are 0xRRGGBB in the tables and 0x00BBGGRR for the editor.
uint32_t ToColorRef(uint32_t rgb) {
    // Swaps the red and blue bytes and keeps green in place, so 0x112233 becomes 0x332211.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The body field uses \n line ends, so \r\n pairs from the HTML helpers are folded into \n. A lone
// \r is left as it is.
QString FromCrLf(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The row is built hidden, and ShowHtmlControls shows it while the body is HTML. The tabs are
// added in the order the kHtmlTab values index them (editor, source, preview), which
// setCurrentIndex and the pane table in LayoutHtmlPane depend on.
QWidget* CMReply::CreateHtmlRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("htmlRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    m_htmlTabs = new QTabBar;
    m_htmlTabs->addTab(QStringLiteral("ページ編集"));
    m_htmlTabs->addTab(QStringLiteral("HTMLソース"));
    m_htmlTabs->addTab(QStringLiteral("プレビュー"));
    m_htmlTabs->setAccessibleName(QStringLiteral("HTML編集"));
    m_htmlTabs->setDrawBase(false);
    // All three tabs stay in sight: the row gives the tool buttons less room before the tabs.
    m_htmlTabs->setUsesScrollButtons(false);
    m_htmlTabs->setMinimumWidth(m_htmlTabs->sizeHint().width());
    // Tab changes made by the user go to ShowHtmlTab. Code that moves the tab itself raises
    // m_switchingTab first, so this handler ignores the signal.
    connect(m_htmlTabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (!m_switchingTab)
            ShowHtmlTab(tab);
    });
    Register(kCtlHtmlTabs, m_htmlTabs);
    line->addWidget(m_htmlTabs);
    line->addSpacing(12);
    // Each button shows the icon HtmlFormatIcon draws for its id, sends that id to
    // OnControlCommand and is added to the row in call order.
    const auto addButton = [&](int id, const QString& tip) {
        auto* button = new QToolButton;
        button->setIcon(HtmlFormatIcon(id));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(22, 22);
        button->setAutoRaise(true);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        connect(button, &QToolButton::clicked, this, [this, id] { OnControlCommand(id); });
        Register(id, button);
        line->addWidget(button);
        return button;
    };
    addButton(kCmdHtmlDefaults, QStringLiteral("HTMLメールの初期値"));
    m_htmlFont = new QComboBox;
    m_htmlFont->setAccessibleName(QStringLiteral("フォント"));
    m_htmlFont->setToolTip(QStringLiteral("フォント"));
    m_htmlFont->setFixedWidth(118);
    m_htmlFont->view()->setMinimumWidth(220);
    // Families that can show Japanese text; vertical-writing faces ("@") are left out.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (!family.startsWith(u'@'))
            m_htmlFont->addItem(family);
    }
    // No family is selected until SyncFontNameCombo finds the page's font. activated fires only
    // for a user's choice, so that programmatic selection never sets the editor's font.
    m_htmlFont->setCurrentIndex(-1);
    connect(m_htmlFont, &QComboBox::activated, this, &CMReply::OnHtmlFontNameChange);
    Register(kCtlHtmlFont, m_htmlFont);
    line->addWidget(m_htmlFont);
    // m_formatControls holds the font combo and every format button, and LayoutHtmlPane enables
    // them only on the editor tab. The defaults button is added before this list is started, so it
    // stays usable on every tab.
    m_formatControls = {m_htmlFont};
    // previous lets the gap after Underline be placed before the colour button without naming that
    // button.
    int previous = 0;
    for (const FormatButton& button : kFormatButtons) {
        // Small gaps part the groups: size, style, colour, alignment, insertions.
        if (button.id == kCmdHtmlBold || button.id == kCmdHtmlAlignLeft || button.id == kCmdHtmlImage ||
            previous == kCmdHtmlUnderline)
            line->addSpacing(5);
        m_formatControls.push_back(addButton(button.id, QString::fromUtf8(button.tip)));
        previous = button.id;
    }
    line->addStretch();
    row->setVisible(false);
    return row;
}

// The page editor and the preview are stacked after the two text pages; the source tab reuses
// m_body. The editor gets the mail root only while the main window is alive.
void CMReply::CreateHtmlViews() {
    m_htmlEditor = new CHtmlEditCtrl2;
    m_htmlEditor->setAccessibleName(QStringLiteral("ページ編集"));
    if (MainAlive())
        m_htmlEditor->SetMailRoot(common::MailRoot(m_run->dataFolder));
    Register(kCtlHtmlEditor, m_htmlEditor);
    m_htmlPreview = new CHtmlEditCtrl2;
    m_htmlPreview->setAccessibleName(QStringLiteral("プレビュー"));
    Register(kCtlHtmlPreview, m_htmlPreview);
    m_bodyStack->addWidget(m_htmlEditor);
    m_bodyStack->addWidget(m_htmlPreview);
    // A key typed into the page or a signature pasted by its keys marks the mail changed.
    connect(m_htmlEditor, &CHtmlEditCtrl2::signaturePasted, this, [this] { m_modified = true; });
    // The editor's focus proxy is the widget that receives typed keys, and it exists once the
    // document is ready. Filtering it lets IsHtmlEditKey see those keys. Qt never installs the
    // same filter twice on one object, so repeated documentReady signals do not stack filters.
    connect(m_htmlEditor, &CHtmlEditCtrl2::documentReady, this, [this] {
        if (QWidget* page = m_htmlEditor->focusProxy())
            page->installEventFilter(this);
    });
}

// True only for a key press on the page widget that types text, or for Delete or Backspace. Arrow
// keys and modifiers alone carry no text and are not counted.
bool CMReply::IsHtmlEditKey(QObject* watched, QEvent* event) const {
    if (!m_htmlEditor || event->type() != QEvent::KeyPress || watched != m_htmlEditor->focusProxy())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return !key->text().isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
}

// The window's work folder is created on first use while the main window is alive, then cached in
// m_ownFolder for both work pages.
std::filesystem::path CMReply::HtmlWorkFolder() {
    if (m_ownFolder.empty() && MainAlive())
        m_ownFolder = CreateWindowFolder(common::GetWorkTempFolder(m_run->dataFolder));
    return m_ownFolder;
}

// The editor is cleared first, so a failed write leaves it empty rather than showing an older
// page. The page is written with Page line breaks and loaded from the file in edit mode.
void CMReply::LoadHtmlEditor(const std::string& page) {
    const std::filesystem::path file = HtmlWorkFolder() / kHtmlEditPage;
    m_htmlEditor->NewDocument();
    if (!WriteHtmlWorkPage(file, FormatHtmlLineBreaks(page, LineBreakMode::Page)))
        return;
    m_htmlEditor->SetEditMode(true);
    m_htmlEditor->LoadPage(file);
}

// Same as for the editor, but the page is written as given and loaded read-only.
void CMReply::LoadHtmlPreview(const std::string& page) {
    const std::filesystem::path file = HtmlWorkFolder() / kHtmlPreviewPage;
    m_htmlPreview->NewDocument();
    if (!WriteHtmlWorkPage(file, page))
        return;
    m_htmlPreview->SetEditMode(false);
    m_htmlPreview->LoadPage(file);
}

// Puts a page into the source field with Source line breaks and \n endings, and restores the
// modified flag afterwards. As a result, isModified in ShowHtmlTab reflects only the user's own
// edits on the source tab.
void CMReply::SetSourceText(const std::string& html) {
    // The editor's page shown as source is no change of the user's.
    const bool modified = m_body->document()->isModified();
    m_body->SetText(FromCrLf(FormatHtmlLineBreaks(html, LineBreakMode::Source)));
    m_body->document()->setModified(modified);
}

void CMReply::OnToggleHtmlMail() {
    SwitchHtmlText();
}

// The switch from text to HTML happens at once. The switch from HTML to text asks first, then
// finishes later once HtmlSource delivers the page.
void CMReply::SwitchHtmlText() {
    if (!m_htmlFlag) {
        // The flag is set before anything else, because LayoutHtmlPane and the checks inside
        // pending callbacks read it.
        m_htmlFlag = true;
        const std::string text = FieldText(kCtlBody).toStdString();
        // The body stops tracking undo, since it now holds markup. ShowHtmlTab restarts tracking
        // only when the source tab is entered.
        m_body->EndUndoTracking();
        std::string page;
        if (common::IsHtmlDocument(text)) {
            // A page from a draft or a stored mail: its script and handlers are taken out before
            // the editor shows it (the editor itself loads nothing remote).
            page = SanitizeHtmlForEditing(text);
        } else {
            const common::AppSettings& settings = m_run->settings;
            BodyStyle style;
            // The new page's body tag takes the mail font's size and face with normal weight, and
            // BuildNewHtmlPage puts the typed text inside that body.
            style.pointSize = MailFontPoints(settings.mailFont.height);
            style.defaultFontName = settings.mailFont.face;
            style.weight = "normal";
            page = BuildNewHtmlPage(BuildBodyTag(style), text);
        }
        // Text typed before the switch still counts as a change; the source field holds the page
        // until the editor hands back its own.
        m_modified = m_modified || m_body->document()->isModified();
        SetSourceText(page);
        // m_htmlShownTab is set before the tab bar moves, and m_switchingTab keeps the signal from
        // starting a ShowHtmlTab that would ask the still-empty editor for its page.
        m_htmlShownTab = kHtmlTabEditor;
        if (m_htmlTabs) {
            m_switchingTab = true;
            m_htmlTabs->setCurrentIndex(kHtmlTabEditor);
            m_switchingTab = false;
        }
        LoadHtmlEditor(page);
        // The font combo is set to the font named in the new page's body tag.
        SyncFontNameCombo(page);
        ApplyPaneVisibility();
        return;
    }
    const QString question = QString::fromUtf8(kToTextQuestion);
    // Cancel is the starting answer, so with no askHtmlToText hook in a headless run the mail
    // stays HTML.
    int answer = QMessageBox::Cancel;
    if (askHtmlToText) {
        answer = askHtmlToText(question);
    } else if (!frame::IsHeadless()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Velmarquist"), question,
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        frame::NameMessageText(box);
        answer = box.exec();
    }
    if (answer != QMessageBox::Ok)
        return;
    // The answer arrives later. The QPointer guard drops it if the window is gone, and the
    // m_htmlFlag check drops it if the mode has already changed back. The ok flag is not
    // consulted, and the flag is cleared only here, after the page has become text.
    HtmlSource([this, guard = QPointer<CMReply>(this)](bool, const std::string& html) {
        if (!guard || !m_htmlFlag)
            return;
        m_body->EndUndoTracking();
        m_htmlEditor->NewDocument();
        m_htmlPreview->NewDocument();
        // Both HTML views are emptied and the body gets the page's plain-text rendering. Undo
        // tracking restarts on that text, so undo cannot step back into the markup.
        m_body->SetText(FromCrLf(HtmlToPlainText(html)));
        m_body->BeginUndoTracking(this);
        m_htmlFlag = false;
        ApplyPaneVisibility();
        m_body->setFocus();
    });
}

// Part of the pane visibility: the HTML row while the body is HTML, the text tools otherwise.
void CMReply::ShowHtmlControls() {
    m_htmlRow->setVisible(m_htmlFlag);
    // The text-mode tools are hidden while the body is a page.
    const bool page = m_htmlFlag || m_redirectView != nullptr;
    // The text-only status buttons are also hidden while m_redirectView is set, even in text mode.
    for (int id : {kCtlInsertMode, kCtlFontLarger, kCtlFontSmaller})
        SetShown(id, !page);
    LayoutHtmlPane();
}

// In text mode, only the two HTML views are swapped away, so a current phone body stays. In HTML
// mode the shown tab indexes the panes table; the source tab, for example, shows m_body holding
// the markup.
void CMReply::LayoutHtmlPane() {
    if (!m_htmlFlag) {
        if (m_bodyStack->currentWidget() == m_htmlEditor || m_bodyStack->currentWidget() == m_htmlPreview)
            m_bodyStack->setCurrentWidget(m_body);
        return;
    }
    QWidget* panes[] = {m_htmlEditor, m_body, m_htmlPreview};
    m_bodyStack->setCurrentWidget(panes[m_htmlShownTab]);
    // Formatting acts on the page editor only; the body defaults act on every tab.
    for (QWidget* control : m_formatControls)
        control->setEnabled(m_htmlShownTab == kHtmlTabEditor);
}

void CMReply::ShowHtmlTab(int tab) {
    // Ignored outside HTML mode, for any value beyond the three tabs, and for the tab already
    // shown.
    if (!m_htmlFlag || tab < kHtmlTabEditor || tab > kHtmlTabPreview || tab == m_htmlShownTab)
        return;
    const int previous = m_htmlShownTab;
    m_htmlShownTab = tab;
    // Each change gets a serial number. An editor answer that carries an older number belongs to a
    // change that has since been overtaken, and it is dropped.
    const quint64 change = ++m_htmlTabChanges;
    // What the new tab shows once the source field holds the page.
    auto arrive = [this, tab] {
        // Entering the source tab clears the modified flag and restarts undo tracking, so a later
        // isModified means the user edited the markup. Any other tab stops tracking, and the
        // preview is loaded from the source field's page.
        if (tab == kHtmlTabSource) {
            m_body->document()->setModified(false);
            m_body->BeginUndoTracking(this);
        } else {
            m_body->EndUndoTracking();
            if (tab == kHtmlTabPreview)
                LoadHtmlPreview(FieldText(kCtlBody).toStdString());
        }
    };
    if (previous == kHtmlTabEditor) {
        // The editor answers later; a newer tab change makes this answer stale.
        m_htmlEditor->GetDocumentHtml(
            [this, guard = QPointer<CMReply>(this), change, arrive](bool ok, const std::string& html) {
                if (!guard || change != m_htmlTabChanges || !m_htmlFlag)
                    return;
                // A failed or empty answer leaves the field's last page in place, and the new tab
                // still arrives.
                if (ok && !html.empty())
                    SetSourceText(html);
                arrive();
            });
    } else {
        // When leaving the source tab, the editor is reloaded only if the user changed the markup
        // there. Going from source to preview after an edit, for example, reloads the editor and
        // then loads the preview.
        if (previous == kHtmlTabSource) {
            m_body->EndUndoTracking();
            if (m_body->document()->isModified())
                LoadHtmlEditor(FieldText(kCtlBody).toStdString());
        }
        arrive();
    }
    // Moves the tab bar when the change came from code, with the signal muted so the change does
    // not start again.
    if (m_htmlTabs && m_htmlTabs->currentIndex() != tab) {
        m_switchingTab = true;
        m_htmlTabs->setCurrentIndex(tab);
        m_switchingTab = false;
    }
    LayoutHtmlPane();
}

// Passes the current page to done. In text mode it gives an empty page with ok true. On the source
// tab, or when the editor holds no document, it gives the source field, with ok true only on the
// source tab. Otherwise it gives the editor's page, or the field if the editor fails.
void CMReply::HtmlSource(std::function<void(bool ok, const std::string& html)> done) {
    if (!m_htmlFlag) {
        done(true, {});
        return;
    }
    const std::string field = FieldText(kCtlBody).toStdString();
    if (m_htmlShownTab == kHtmlTabSource || !m_htmlEditor->HasDocument()) {
        // Without a loaded page the source field holds the last page the editor was given.
        done(m_htmlShownTab == kHtmlTabSource, FormatHtmlLineBreaks(field, LineBreakMode::Source));
        return;
    }
    m_htmlEditor->GetDocumentHtml(
        [guard = QPointer<CMReply>(this), field, done](bool ok, const std::string& html) {
            if (!guard)
                return;
            // Callers open modal dialogs, and a page view never paints while a modal loop runs
            // inside the engine's callback: answer from the event loop instead.
            QTimer::singleShot(
                0, guard.data(),
                [guard, ok, done, source = FormatHtmlLineBreaks(ok ? html : field, LineBreakMode::Source)] {
                    if (guard)
                        done(ok, source);
                });
        });
}

// The editor's list of inserted images as a set, so a file inserted twice appears once. With no
// editor the set is empty.
std::set<std::filesystem::path> CMReply::InsertedImages() const {
    if (!m_htmlEditor)
        return {};
    const std::vector<std::filesystem::path>& inserted = m_htmlEditor->InsertedImages();
    return {inserted.begin(), inserted.end()};
}

// Returns true when id is an HTML command it handled. Colour ids are checked first, then the plain
// editor commands, then the commands with their own handlers. The colour popup and the defaults
// return without setting m_modified here, because the command they run afterwards sets it.
bool CMReply::OnHtmlCommand(int id) {
    const HtmlColorChoice colour = HtmlColorForCommand(id);
    if (colour.target != HtmlColorTarget::kNone) {
        if (colour.target == HtmlColorTarget::kText)
            m_htmlEditor->SetForeColor(ToColorRef(colour.rgb));
        else
            m_htmlEditor->SetBackColor(ToColorRef(colour.rgb));
        m_modified = true;
        return true;
    }
    const std::pair<int, HtmlEditCommand> plain[] = {
        {kCmdHtmlBold, HtmlEditCommand::Bold},
        {kCmdHtmlItalic, HtmlEditCommand::Italic},
        {kCmdHtmlUnderline, HtmlEditCommand::Underline},
        {kCmdHtmlAlignLeft, HtmlEditCommand::JustifyLeft},
        {kCmdHtmlCenter, HtmlEditCommand::JustifyCenter},
        {kCmdHtmlAlignRight, HtmlEditCommand::JustifyRight},
        {kCmdHtmlLine, HtmlEditCommand::HorizontalLine},
    };
    for (const auto& [command, edit] : plain) {
        if (command == id) {
            m_htmlEditor->Exec(edit);
            m_modified = true;
            return true;
        }
    }
    switch (id) {
    case kCmdHtmlImage:
        m_htmlEditor->InsertImage();
        break;
    case kCmdHtmlLink:
        m_htmlEditor->InsertHyperlink();
        break;
    case kCmdHtmlFontLarger:
        OnHtmlFontSize(+1);
        break;
    case kCmdHtmlFontSmaller:
        OnHtmlFontSize(-1);
        break;
    case kCmdHtmlColorPopup:
        OnHtmlColorPopup();
        return true;
    case kCmdHtmlDefaults:
        OnApplyHtmlDefaults();
        return true;
    default:
        return false;
    }
    m_modified = true;
    return true;
}

// Steps from the editor's current size. If GetFontSize cannot ask, or the answer is not ok,
// NextHtmlFontSize gets no current size. The editor is held through a QPointer because the answer
// may come later.
void CMReply::OnHtmlFontSize(int step) {
    const auto apply = [editor = QPointer<CHtmlEditCtrl2>(m_htmlEditor), step](bool ok, int size) {
        if (editor)
            editor->SetFontSize(NextHtmlFontSize(ok ? std::optional<int>(size) : std::nullopt, step));
    };
    if (!m_htmlEditor->GetFontSize(apply))
        apply(false, 0);
}

// A modal menu with a text-colour submenu and a background-colour submenu. Each item's data is its
// command id, counted up from the table's first id, so the third text colour is kCmdTextColorFirst
// + 2. The chosen id runs only after the menu closes, and 0 means nothing was chosen. A
// trackColorPopup hook, when set, replaces exec and returns the id.
void CMReply::OnHtmlColorPopup() {
    QMenu popup(this);
    popup.setAccessibleName(QStringLiteral("色"));
    // Items use the window font from the settings while the main window is alive, and the menu's
    // own font otherwise.
    const QFont font =
        MainAlive() ? frame::ToQFont(frame::ChoiceOf(m_run->settings.windowFont)) : popup.font();
    int command = 0;
    const auto addTable = [&](const QString& title, std::span<const HtmlColorRow> table, int first,
                              bool text) {
        QMenu* menu = popup.addMenu(title);
        menu->setAccessibleName(title);
        for (size_t row = 0; row < table.size(); ++row)
            AddColorMenuItem(*menu, QColor(static_cast<QRgb>(table[row].rgb)),
                             QString::fromUtf8(table[row].name), text, first + static_cast<int>(row), font);
        connect(menu, &QMenu::triggered, &popup,
                [&command](QAction* chosen) { command = chosen->data().toInt(); });
    };
    addTable(QStringLiteral("文字色"), TextColorTable(), kCmdTextColorFirst, true);
    addTable(QStringLiteral("背景色"), BackColorTable(), kCmdBackColorFirst, false);
    if (trackColorPopup)
        command = trackColorPopup(popup);
    else
        popup.exec(QCursor::pos());
    if (command)
        OnHtmlCommand(command);
}

// Only a selected family is applied; index -1 means no selection.
void CMReply::OnHtmlFontNameChange() {
    if (m_htmlFont->currentIndex() >= 0)
        m_htmlEditor->SetFontName(m_htmlFont->currentText().toStdString());
}

void CMReply::SelectHtmlFont(const std::string& name) {
    // A name that is not in the list leaves the current selection unchanged.
    const int found = m_htmlFont->findText(QString::fromStdString(name));
    if (found >= 0)
        m_htmlFont->setCurrentIndex(found);
}

// Takes the font from the page's body tag. Without one, it asks the editor for its font name and
// selects the answer if it is ok and the window still exists.
void CMReply::SyncFontNameCombo(const std::string& html) {
    BodyDefaults defaults;
    ParseBodyTag(html, defaults);
    if (!defaults.fontName.empty()) {
        SelectHtmlFont(defaults.fontName);
        return;
    }
    m_htmlEditor->GetFontName([guard = QPointer<CMReply>(this)](bool ok, const std::string& name) {
        if (guard && ok)
            guard->SelectHtmlFont(name);
    });
}

// The defaults always work on the current page as HtmlSource delivers it, whichever tab is shown.
void CMReply::OnApplyHtmlDefaults() {
    HtmlSource([this, guard = QPointer<CMReply>(this)](bool, const std::string& html) {
        if (guard && m_htmlFlag)
            ApplyHtmlDefaults(html);
    });
}

// A page without the author meta tag is refused with a message: through showHtmlRefusal if that is
// set, through the frame's message box when headless, and through a modal box otherwise. A new
// body tag replaces the page's body tags, and the page is then pushed into the source field, the
// editor, the preview and the font combo.
void CMReply::ApplyHtmlDefaults(const std::string& html) {
    if (!HasAuthorMetaTag(html)) {
        const QString refusal = QString::fromUtf8(kDefaultsRefusal);
        if (showHtmlRefusal) {
            showHtmlRefusal(refusal);
        } else if (frame::IsHeadless()) {
            frame::ShowMessageBox(this, refusal, frame::MessageIcon::Warning);
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Velmarquist"), refusal, QMessageBox::Ok,
                            this);
            frame::NameMessageText(box);
            box.exec();
        }
        return;
    }
    const std::optional<std::string> bodyTag =
        runHtmlDefaults ? runHtmlDefaults(html, m_htmlFont) : RunHtmlDefaultsDialog(html);
    if (!bodyTag)
        return;
    m_modified = true;
    const std::string page = ReplaceBodyTags(html, *bodyTag);
    m_body->SetText(FromCrLf(page));
    // On the source tab the new page becomes the baseline: the modified flag is cleared and
    // tracking restarts, so leaving the tab does not reload the editor a second time.
    if (m_htmlShownTab == kHtmlTabSource) {
        m_body->EndUndoTracking();
        m_body->document()->setModified(false);
        m_body->BeginUndoTracking(this);
    }
    LoadHtmlEditor(page);
    // The preview gets Page line breaks here, because LoadHtmlPreview writes its page as given.
    LoadHtmlPreview(FormatHtmlLineBreaks(page, LineBreakMode::Page));
    SyncFontNameCombo(page);
}

// No dialog runs while the main window is gone or the run is headless. The dialog is offered the
// combo's families and the mail font size. Its callback turns each choice into a body tag, with
// the mail font's face as the default font.
std::optional<std::string> CMReply::RunHtmlDefaultsDialog(const std::string& html) {
    if (!MainAlive() || frame::IsHeadless())
        return std::nullopt;
    const common::FontSetting& mailFont = m_run->settings.mailFont;
    QStringList fonts;
    for (int i = 0; i < m_htmlFont->count(); ++i)
        fonts << m_htmlFont->itemText(i);
    return RunHtmlBodyDialog(
        this, html, fonts, MailFontPoints(mailFont.height), m_run->dataFolder,
        [defaultFont = mailFont.face](int points, const std::string& font, uint32_t background, uint32_t text,
                                      const std::string& image, const std::string& weight) {
            BodyStyle style;
            style.pointSize = points;
            style.fontName = font;
            style.defaultFontName = defaultFont;
            style.background = background;
            style.textColor = text;
            style.backgroundImage = image;
            style.weight = weight;
            return BuildBodyTag(style);
        });
}

// The mail counts as changed only when the editor reports that the signature was pasted.
void CMReply::InsertSignatureHtml(int signature) {
    if (m_htmlEditor->PasteSignature(signature))
        m_modified = true;
}

// Edit commands reach the page editor only while its tab is shown. Copy and Select All leave the
// page unchanged and so do not set m_modified; the others do. Any other id returns false, so the
// caller can try elsewhere.
bool CMReply::RouteEditToHtml(int id) {
    if (!m_htmlFlag || m_htmlShownTab != kHtmlTabEditor)
        return false;
    switch (id) {
    case kEditCopy:
        m_htmlEditor->Exec(HtmlEditCommand::Copy);
        return true;
    case kEditSelectAll:
        m_htmlEditor->Exec(HtmlEditCommand::SelectAll);
        return true;
    case kEditCut:
        m_htmlEditor->Exec(HtmlEditCommand::Cut);
        break;
    case kEditPaste:
        m_htmlEditor->Exec(HtmlEditCommand::Paste);
        break;
    case kEditUndo:
        m_htmlEditor->Exec(HtmlEditCommand::Undo);
        break;
    case kEditClear:
        m_htmlEditor->Exec(HtmlEditCommand::Delete);
        break;
    case kPasteSignature1:
    case kPasteSignature2:
    case kPasteSignature3:
        InsertSignatureHtml(id - kPasteSignature1);
        return true;
    default:
        return false;
    }
    m_modified = true;
    return true;
}

// Commands are tried in this order: the HTML toggle; then send, save, phone preview and the
// address pickers; then HTML commands while in HTML mode; then edit commands routed to the page;
// then tool commands; and last OnUnbuiltCommand.
void CMReply::OnCommand(int id) {
    if (id == kCmdToggleHtml) {
        OnToggleHtmlMail();
        return;
    }
    switch (id) {
    case kCtlSendNow:
        OnSendNow();
        return;
    case kCtlSendLater:
        OnSendLater();
        return;
    case kCmdSave:
        OnSave();
        return;
    case kCtlPhonePreview:
        OnPhonePreview();
        return;
    case kCmdAddressList:
    case kCtlToButton:
    case kCtlCcButton:
    case kCtlBccButton:
        OnAddressPicker(id);
        return;
    default:
        break;
    }
    // In text mode the HTML handlers are skipped, so an HTML formatting id falls through to the
    // later handlers.
    if (m_htmlFlag && OnHtmlCommand(id))
        return;
    if (RouteEditToHtml(id))
        return;
    if (OnToolCommand(id))
        return;
    OnUnbuiltCommand(id);
}

} // namespace compose
