/*
 * Runs the compose body as an HTML mail: it switches between plain text and a page, and it drives
 * the three tabs (page editor, source, preview) and the formatting commands. The body field holds
 * the page's source. The editor holds its own copy, which it hands back only through asynchronous
 * callbacks. m_shownTab tracks which copy is current. m_tabChanges and the QPointer guards drop
 * answers that arrive after a newer tab change or after the controller is gone. m_switchingTab
 * marks tab-bar changes made by the code itself, so they don't re-enter ShowTab.
 */
#include "compose/widgets/ComposeHtmlController.h"

#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <span>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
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
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlDrawing.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainFonts.h"

namespace compose {

namespace {

constexpr const char* kToTextQuestion =
    "テキストメール作成画面にするとHTML関係の情報が失われますが、いいですか?";
constexpr const char* kDefaultsRefusal = "このファイルは初期値設定ができません。";

// The formatting commands that are one editing command of the page each.
struct FormatRow {
    int id;
    HtmlEditCommand edit;
};
// OnFormat scans this table; each id runs exactly one editor command.
const FormatRow kFormatRows[] = {
    {kCmdHtmlBold, HtmlEditCommand::Bold},
    {kCmdHtmlItalic, HtmlEditCommand::Italic},
    {kCmdHtmlUnderline, HtmlEditCommand::Underline},
    {kCmdHtmlAlignLeft, HtmlEditCommand::JustifyLeft},
    {kCmdHtmlCenter, HtmlEditCommand::JustifyCenter},
    {kCmdHtmlAlignRight, HtmlEditCommand::JustifyRight},
    {kCmdHtmlLine, HtmlEditCommand::HorizontalLine},
};

// The edit commands on the page; the clipboard-free ones leave the mail unchanged.
struct EditRow {
    int id;
    HtmlEditCommand edit;
    // When set, the command also marks the mail modified.
    bool changes;
};
const EditRow kEditRows[] = {
    {kEditCopy, HtmlEditCommand::Copy, false}, {kEditSelectAll, HtmlEditCommand::SelectAll, false},
    {kEditCut, HtmlEditCommand::Cut, true},    {kEditPaste, HtmlEditCommand::Paste, true},
    {kEditUndo, HtmlEditCommand::Undo, true},  {kEditClear, HtmlEditCommand::Delete, true},
};

// The point size of the mail font, as the new page's body takes it.
int MailFontPoints(int storedHeight) {
    // For example, a stored height of -13 gives 13 pixels, and (936+48)/96 = 10 points; 16 gives
    // 12 points; 0 gives 10.
    const int pixels = storedHeight < 0 ? -storedHeight : storedHeight;
    return pixels == 0 ? 10 : (pixels * 72 + 48) / 96;
}

// Colours are 0xRRGGBB in the tables and 0x00BBGGRR for the editor.
uint32_t ToColorRef(uint32_t rgb) {
    // For example, 0x112233 becomes 0x332211; the green byte stays in place.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

QString FromCrLf(const std::string& text) {
    // Field text comes back with CR LF line ends, and the body field is given plain LF.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

ComposeHtmlController::ComposeHtmlController(ComposeContext& context) : m_context(context) {
    ComposeControls& controls = m_context.controls;
    // The mail root is set only while the main window is alive.
    if (m_context.MainAlive())
        controls.htmlEditor->SetMailRoot(common::MailRoot(m_context.run.dataFolder));
    connect(controls.htmlTabs, &QTabBar::currentChanged, this, [this](int tab) {
        // Tab changes made by the code itself are ignored, since the code has already updated the
        // panes.
        if (!m_switchingTab)
            ShowTab(tab);
    });
    connect(controls.htmlFont, &QComboBox::activated, this, &ComposeHtmlController::OnFontNameChange);
    // A key typed into the page or a signature pasted by its keys marks the mail changed.
    CHtmlEditCtrl2* editor = controls.htmlEditor;
    connect(editor, &CHtmlEditCtrl2::signaturePasted, this, [this] { m_context.modified = true; });
    // Once a page is ready, the window filters the page's keys; IsEditKey tests against this same
    // focus proxy.
    connect(editor, &CHtmlEditCtrl2::documentReady, this, [this, editor] {
        if (QWidget* page = editor->focusProxy())
            page->installEventFilter(&m_context.window);
    });
}

void ComposeHtmlController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow toggle;
    toggle.id = kCmdToggleHtml;
    toggle.owner = "html";
    toggle.caption = "HTMLメール/ﾃｷｽﾄﾒｰﾙ切り替え(&X)";
    toggle.handler = [this](int) { SwitchHtmlText(); };
    // The toggle's enabled state comes from the current menu state, not from the HTML flag.
    toggle.enabled = [this](const frame::ButtonState&) { return m_context.MenuStateNow().toggleHtml; };
    table.Add(std::move(toggle));
    // The formatting rows act on an HTML mail only.
    const auto add = [&](int id, int lastId, std::function<void(int)> handler) {
        frame::CommandRow row;
        row.id = id;
        row.lastId = lastId;
        row.owner = "html";
        // Each handler is wrapped so it does nothing while the mail is plain text.
        row.handler = [this, handler = std::move(handler)](int command) {
            if (m_context.html)
                handler(command);
        };
        table.Add(std::move(row));
    };
    for (const FormatRow& format : kFormatRows)
        add(format.id, 0, [this](int id) { OnFormat(id); });
    add(kCmdHtmlImage, 0, [this](int) {
        editor()->InsertImage();
        m_context.modified = true;
    });
    add(kCmdHtmlLink, 0, [this](int) {
        editor()->InsertHyperlink();
        m_context.modified = true;
    });
    add(kCmdHtmlFontLarger, 0, [this](int) { OnFontSize(+1); });
    add(kCmdHtmlFontSmaller, 0, [this](int) { OnFontSize(-1); });
    add(kCmdHtmlColorPopup, 0, [this](int) { OnColorPopup(); });
    add(kCmdHtmlDefaults, 0, [this](int) { OnApplyDefaults(); });
    // Each colour table has a range of command numbers, kColorCommandSpan wide; OnColor finds the
    // colour from the number.
    add(kCmdTextColorFirst, kCmdTextColorFirst + kColorCommandSpan - 1, [this](int id) { OnColor(id); });
    add(kCmdBackColorFirst, kCmdBackColorFirst + kColorCommandSpan - 1, [this](int id) { OnColor(id); });
}

CHtmlEditCtrl2* ComposeHtmlController::editor() const {
    return m_context.controls.htmlEditor;
}

CHtmlEditCtrl2* ComposeHtmlController::preview() const {
    return m_context.controls.htmlPreview;
}

bool ComposeHtmlController::IsEditKey(QObject* watched, QEvent* event) const {
    if (event->type() != QEvent::KeyPress || watched != editor()->focusProxy())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a key that types text, Delete or Backspace counts; arrows and bare modifiers do not.
    return !key->text().isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
}

void ComposeHtmlController::LoadEditor(const std::string& page) {
    const std::filesystem::path file = m_context.WorkFolder() / kHtmlEditPage;
    editor()->NewDocument();
    // If the write fails, the editor keeps the empty document from NewDocument.
    if (!WriteHtmlWorkPage(file, FormatHtmlLineBreaks(page, LineBreakMode::Page)))
        return;
    editor()->SetEditMode(true);
    editor()->LoadPage(file);
}

void ComposeHtmlController::LoadPreview(const std::string& page) {
    const std::filesystem::path file = m_context.WorkFolder() / kHtmlPreviewPage;
    preview()->NewDocument();
    // The preview writes the page without changing its line breaks; a failed write leaves it
    // blank.
    if (!WriteHtmlWorkPage(file, page))
        return;
    preview()->SetEditMode(false);
    preview()->LoadPage(file);
}

void ComposeHtmlController::SetSourceText(const std::string& html) {
    // The editor's page shown as source is no change of the user's.
    CEditEdit* body = m_context.controls.body;
    // The modified flag is kept across the replacement, so a page shown as source leaves the
    // user's change state as it was.
    const bool modified = body->document()->isModified();
    body->SetText(FromCrLf(FormatHtmlLineBreaks(html, LineBreakMode::Source)));
    body->document()->setModified(modified);
}

void ComposeHtmlController::SwitchHtmlText() {
    CEditEdit* body = m_context.controls.body;
    if (!m_context.html) {
        m_context.html = true;
        const std::string text = m_context.controls.FieldText(kCtlBody).toStdString();
        body->EndUndoTracking();
        std::string page;
        if (common::IsHtmlDocument(text)) {
            // A page from a draft or a stored mail: its script and handlers are taken out before
            // the editor shows it (the editor itself loads nothing remote).
            page = SanitizeHtmlForEditing(text);
        } else {
            const common::AppSettings& settings = m_context.run.settings;
            BodyStyle style;
            style.pointSize = MailFontPoints(settings.mailFont.height);
            style.defaultFontName = settings.mailFont.face;
            style.weight = "normal";
            page = BuildNewHtmlPage(BuildBodyTag(style), text);
        }
        // Text typed before the switch still counts as a change; the source field holds the page
        // until the editor hands back its own.
        m_context.modified = m_context.modified || body->document()->isModified();
        SetSourceText(page);
        m_shownTab = kHtmlTabEditor;
        if (QTabBar* tabs = m_context.controls.htmlTabs) {
            m_switchingTab = true;
            // m_switchingTab keeps the currentChanged handler from calling ShowTab during this
            // change.
            tabs->setCurrentIndex(kHtmlTabEditor);
            m_switchingTab = false;
        }
        LoadEditor(page);
        SyncFontNameCombo(page);
        m_context.face.ApplyPaneVisibility();
        return;
    }
    frame::Question question;
    question.text = kToTextQuestion;
    question.icon = frame::MessageIcon::Information;
    if (m_context.prompts.Ask(question) != frame::QuestionAnswer::Ok)
        return;
    // Going back to text uses the editor's latest page. The work runs only after the asynchronous
    // answer, and only if the mail is still HTML then.
    WithSource([this, body](const std::string& html) {
        body->EndUndoTracking();
        editor()->NewDocument();
        preview()->NewDocument();
        body->SetText(FromCrLf(HtmlToPlainText(html)));
        body->BeginUndoTracking(&m_context.window);
        m_context.html = false;
        m_context.face.ApplyPaneVisibility();
        body->setFocus();
    });
}

void ComposeHtmlController::ShowControls() {
    ComposeControls& controls = m_context.controls;
    controls.htmlRow->setVisible(m_context.html);
    // The text-mode tools are hidden while the body is a page.
    const bool page = m_context.html || controls.Control(kCtlRedirectView) != nullptr;
    for (int id : {kCtlInsertMode, kCtlFontLarger, kCtlFontSmaller})
        controls.SetShown(id, !page);
    LayoutPane();
}

void ComposeHtmlController::LayoutPane() {
    ComposeControls& controls = m_context.controls;
    QStackedWidget* stack = controls.bodyStack;
    if (!m_context.html) {
        if (stack->currentWidget() == editor() || stack->currentWidget() == preview())
            stack->setCurrentWidget(controls.body);
        return;
    }
    QWidget* panes[] = {editor(), controls.body, preview()};
    // The panes are indexed by tab number, so this relies on the editor, source and preview tabs
    // being 0, 1 and 2.
    stack->setCurrentWidget(panes[m_shownTab]);
    // Formatting acts on the page editor only; the body defaults act on every tab.
    for (QWidget* control : controls.formatControls)
        control->setEnabled(m_shownTab == kHtmlTabEditor);
}

void ComposeHtmlController::ShowTab(int tab) {
    // Out-of-range tabs, text mode and the tab already shown are ignored.
    if (!m_context.html || tab < kHtmlTabEditor || tab > kHtmlTabPreview || tab == m_shownTab)
        return;
    CEditEdit* body = m_context.controls.body;
    const int previous = m_shownTab;
    m_shownTab = tab;
    // Each change gets a new number; a late editor answer with an older number is dropped.
    const quint64 change = ++m_tabChanges;
    // What the new tab shows once the source field holds the page.
    auto arrive = [this, tab, body] {
        if (tab == kHtmlTabSource) {
            // On the source tab, the modified flag records only edits made during this visit;
            // leaving the tab checks it.
            body->document()->setModified(false);
            body->BeginUndoTracking(&m_context.window);
        } else {
            body->EndUndoTracking();
            if (tab == kHtmlTabPreview)
                LoadPreview(m_context.controls.FieldText(kCtlBody).toStdString());
        }
    };
    if (previous == kHtmlTabEditor) {
        // The editor answers later; a newer tab change makes this answer stale.
        editor()->GetDocumentHtml([this, guard = QPointer<ComposeHtmlController>(this), change,
                                   arrive](bool ok, const std::string& html) {
            if (!guard || change != m_tabChanges || !m_context.html)
                return;
            if (ok && !html.empty())
                SetSourceText(html);
            arrive();
        });
    } else {
        if (previous == kHtmlTabSource) {
            body->EndUndoTracking();
            // Source edits are carried into the editor only when the field changed during the
            // visit.
            if (body->document()->isModified())
                LoadEditor(m_context.controls.FieldText(kCtlBody).toStdString());
        }
        arrive();
    }
    QTabBar* tabs = m_context.controls.htmlTabs;
    if (tabs && tabs->currentIndex() != tab) {
        m_switchingTab = true;
        tabs->setCurrentIndex(tab);
        m_switchingTab = false;
    }
    // The new pane appears at once, even while the editor's answer is still pending.
    LayoutPane();
}

void ComposeHtmlController::Source(std::function<void(bool ok, const std::string& html)> done) {
    if (!m_context.html) {
        // A text mail answers at once with ok and an empty page.
        done(true, {});
        return;
    }
    const std::string field = m_context.controls.FieldText(kCtlBody).toStdString();
    if (m_shownTab == kHtmlTabSource || !editor()->HasDocument()) {
        // Without a loaded page the source field holds the last page the editor was given.
        done(m_shownTab == kHtmlTabSource, FormatHtmlLineBreaks(field, LineBreakMode::Source));
        return;
    }
    editor()->GetDocumentHtml(
        [guard = QPointer<ComposeHtmlController>(this), field, done](bool ok, const std::string& html) {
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

void ComposeHtmlController::WithSource(std::function<void(const std::string& html)> then) {
    // The ok flag is dropped: then runs with whichever page came back, and only if the controller
    // still exists and the mail is still HTML.
    Source([this, guard = QPointer<ComposeHtmlController>(this), then](bool, const std::string& html) {
        if (guard && m_context.html)
            then(html);
    });
}

std::set<std::filesystem::path> ComposeHtmlController::InsertedImages() const {
    const std::vector<std::filesystem::path>& inserted = editor()->InsertedImages();
    // The set drops duplicate paths from the editor's list.
    return {inserted.begin(), inserted.end()};
}

void ComposeHtmlController::OnFormat(int id) {
    for (const FormatRow& format : kFormatRows) {
        if (format.id == id)
            editor()->Exec(format.edit);
    }
    // The mail is marked modified on every call, whether or not the id matched a row.
    m_context.modified = true;
}

void ComposeHtmlController::OnColor(int id) {
    const HtmlColorChoice colour = HtmlColorForCommand(id);
    if (colour.target == HtmlColorTarget::kText)
        editor()->SetForeColor(ToColorRef(colour.rgb));
    else if (colour.target == HtmlColorTarget::kBackground)
        editor()->SetBackColor(ToColorRef(colour.rgb));
    else
        return;
    m_context.modified = true;
}

void ComposeHtmlController::OnFontSize(int step) {
    const auto apply = [editor = QPointer<CHtmlEditCtrl2>(editor()), step](bool ok, int size) {
        if (editor)
            editor->SetFontSize(NextHtmlFontSize(ok ? std::optional<int>(size) : std::nullopt, step));
    };
    // If the editor can't start the query, the step is applied without a current size. The
    // QPointer skips the step if the editor has gone by the time the size arrives.
    if (!editor()->GetFontSize(apply))
        apply(false, 0);
    m_context.modified = true;
}

void ComposeHtmlController::OnColorPopup() {
    // The popup stays open without a loop of its own; a chosen colour runs as its command.
    auto* popup = new QMenu(&m_context.window);
    // The menu deletes itself on close, so no owner has to clean it up.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("colorPopup"));
    popup->setAccessibleName(QStringLiteral("色"));
    const QFont font = m_context.MainAlive()
                           ? frame::ToQFont(frame::ChoiceOf(m_context.run.settings.windowFont))
                           : popup->font();
    const auto addTable = [&](const QString& title, std::span<const HtmlColorRow> table, int first,
                              bool text) {
        QMenu* menu = popup->addMenu(title);
        menu->setAccessibleName(title);
        for (size_t row = 0; row < table.size(); ++row)
            AddColorMenuItem(*menu, QColor(static_cast<QRgb>(table[row].rgb)),
                             QString::fromUtf8(table[row].name), text, first + static_cast<int>(row), font);
        connect(menu, &QMenu::triggered, this,
                [this](QAction* chosen) { m_context.face.OnCommand(chosen->data().toInt()); });
    };
    addTable(QStringLiteral("文字色"), TextColorTable(), kCmdTextColorFirst, true);
    addTable(QStringLiteral("背景色"), BackColorTable(), kCmdBackColorFirst, false);
    popup->popup(QCursor::pos());
}

void ComposeHtmlController::OnFontNameChange() {
    QComboBox* fonts = m_context.controls.htmlFont;
    // An index of -1 means nothing is chosen, and the editor's font is left alone.
    if (fonts->currentIndex() >= 0)
        editor()->SetFontName(fonts->currentText().toStdString());
}

void ComposeHtmlController::SelectFont(const std::string& name) {
    QComboBox* fonts = m_context.controls.htmlFont;
    const int found = fonts->findText(QString::fromStdString(name));
    // A name that is not in the list leaves the combo unchanged.
    if (found >= 0)
        fonts->setCurrentIndex(found);
}

void ComposeHtmlController::SyncFontNameCombo(const std::string& html) {
    BodyDefaults defaults;
    ParseBodyTag(html, defaults);
    // A font named in the body tag wins; otherwise the editor is asked for its current font,
    // asynchronously.
    if (!defaults.fontName.empty()) {
        SelectFont(defaults.fontName);
        return;
    }
    editor()->GetFontName([guard = QPointer<ComposeHtmlController>(this)](bool ok, const std::string& name) {
        if (guard && ok)
            guard->SelectFont(name);
    });
}

void ComposeHtmlController::OnApplyDefaults() {
    WithSource([this](const std::string& html) { ApplyDefaults(html); });
}

void ComposeHtmlController::ApplyDefaults(const std::string& html) {
    // Pages without the author meta tag are refused with a message.
    if (!HasAuthorMetaTag(html)) {
        m_context.prompts.ShowMessage(kDefaultsRefusal, frame::MessageIcon::Question);
        return;
    }
    const std::optional<std::string> bodyTag = RunDefaultsDialog(html);
    // A cancelled dialog gives nullopt and changes nothing.
    if (!bodyTag)
        return;
    m_context.modified = true;
    const std::string page = ReplaceBodyTags(html, *bodyTag);
    CEditEdit* body = m_context.controls.body;
    body->SetText(FromCrLf(page));
    if (m_shownTab == kHtmlTabSource) {
        // The editor is reloaded below, so a clean flag stops ShowTab from loading it again when
        // the source tab is left.
        body->EndUndoTracking();
        body->document()->setModified(false);
        body->BeginUndoTracking(&m_context.window);
    }
    LoadEditor(page);
    LoadPreview(FormatHtmlLineBreaks(page, LineBreakMode::Page));
    SyncFontNameCombo(page);
}

std::optional<std::string> ComposeHtmlController::RunDefaultsDialog(const std::string& html) {
    if (!m_context.MainAlive())
        return std::nullopt;
    const common::FontSetting& mailFont = m_context.run.settings.mailFont;
    QComboBox* fontBox = m_context.controls.htmlFont;
    QStringList fonts;
    // The dialog offers the same font names as the HTML row's combo.
    for (int i = 0; i < fontBox->count(); ++i)
        fonts << fontBox->itemText(i);
    return RunHtmlBodyDialog(
        m_context.prompts, &m_context.window, html, fonts, MailFontPoints(mailFont.height),
        m_context.run.dataFolder,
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

bool ComposeHtmlController::PasteSignature(int signature) {
    // False tells the caller this controller did not handle the paste: the mail is text or another
    // tab is shown.
    if (!m_context.html || m_shownTab != kHtmlTabEditor)
        return false;
    if (editor()->PasteSignature(signature))
        m_context.modified = true;
    return true;
}

bool ComposeHtmlController::RunEditCommand(int id) {
    if (!m_context.html || m_shownTab != kHtmlTabEditor)
        return false;
    for (const EditRow& edit : kEditRows) {
        if (edit.id != id)
            continue;
        editor()->Exec(edit.edit);
        if (edit.changes)
            m_context.modified = true;
        return true;
    }
    // An id that is not in the edit table is left to the caller.
    return false;
}

} // namespace compose
