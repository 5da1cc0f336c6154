/*
 * Handles the compose window's editing and layout tools. The constructor connects the check boxes,
 * the wrap-width spin box and the insert-mode button so that their changes come back through the
 * window's command dispatch, and RegisterCommands binds those same ids to the handlers here. Edit
 * commands go first to the HTML controller, then to a focused rich field, then to a focused
 * single-line edit through the kEditRows table. Settings are written into the run context only
 * while the main window is alive, and the wrap settings are not written while the window is
 * starting. A text drag between fields is recorded from the source field's signal and carried out
 * when the drop is reported.
 */
#include "compose/widgets/ComposeToolsController.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <optional>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/OptionBits.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeWindowRules.h"
#include "compose/EditCommands.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainFonts.h"
#include "platform/ProgramPath.h"
#include "reading/ReadingIds.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

constexpr const char* kHelpPage = "fnc_sndd.htm";

// The edit commands, their menu captions and what a one-line field does for each.
struct EditRow {
    int id;
    const char* caption;
    void (*onLine)(QLineEdit& line);
};
// This one table serves as both the caption list for RegisterCommands and the dispatch table for
// single-line edits in RunEditCommand, so a new row there covers both uses.
const EditRow kEditRows[] = {
    {kEditUndo, "元に戻す(&U)", [](QLineEdit& line) { line.undo(); }},
    {kEditCut, "切り取り(&T)", [](QLineEdit& line) { line.cut(); }},
    {kEditCopy, "コピー(&C)", [](QLineEdit& line) { line.copy(); }},
    {kEditPaste, "貼り付け(&P)", [](QLineEdit& line) { line.paste(); }},
    {kEditClear, "削除(&D)", [](QLineEdit& line) { line.del(); }},
    {kEditSelectAll, "全て選択(&A)", [](QLineEdit& line) { line.selectAll(); }},
};

struct ViewRow {
    int id;
    int flag;
    const char* caption;
    bool MenuState::*enabled; // the menu state that enables it; null: always enabled
};
// Each row flips its flag bit in the layout flags. Rows with a member pointer also get an enable
// rule that reads that member from the current menu state.
const ViewRow kViewRows[] = {
    {kCmdToggleDetail, kViewDetailed, "簡易/詳細の切り替え(&D)", nullptr},
    {kCmdToggleEditorRow, kViewEditorRow, "外部エディター表示の切り替え", &MenuState::toggleEditorRow},
    {kCmdToggleWrapRow, kViewWrapRow, "自動改行設定表示の切り替え", &MenuState::toggleWrapRow},
    {kCmdTogglePhoneRow, kViewPhoneRow, "携帯送信設定表示の切り替え", &MenuState::togglePhoneRow},
};

// For example, word 0b0101 with bit 0b0010 and on gives 0b0111; with bit 0b0100 and off it gives
// 0b0001.
void SetOption(uint32_t& word, uint32_t bit, bool on) {
    word = on ? word | bit : word & ~bit;
}

} // namespace

ComposeToolsController::ComposeToolsController(ComposeContext& context, ComposeHtmlController& html)
    : m_context(context), m_html(html) {
    ComposeControls& controls = m_context.controls;
    // The spin box limits what the user can type; StoreWrapSettings still clamps the value it
    // stores.
    controls.wrapWidth->setRange(kWrapWidthMin, kWrapWidthMax);
    // The boxes' effects follow their state, however it changes (a click, Space, a screen reader's
    // Toggle); not while the window sets them from the settings.
    const auto follow = [this](int id) {
        // The starting flag is read when the signal fires, not when the connection is made, so
        // values set from the settings during start-up cause no command.
        return [this, id] {
            if (!m_context.starting)
                m_context.face.OnCommand(id);
        };
    };
    connect(controls.wrapCheck, &QCheckBox::toggled, this, follow(kCtlWrapCheck));
    connect(controls.blankLinesCheck, &QCheckBox::toggled, this, follow(kCtlBlankLinesCheck));
    connect(controls.wrapWidth, &QSpinBox::valueChanged, this, follow(kCtlWrapWidth));
    // The insert-mode button is pressed in overwrite mode. The mode follows the button's state
    // however it changes, so a screen reader's Toggle switches it as a click does.
    CEditEdit* body = controls.body;
    connect(controls.insertMode, &QToolButton::toggled, this, [body](bool overwrite) {
        // The equality test ends the round trip. When the body changes mode itself, ShowInsertMode
        // sets the button, and the resulting toggled signal already matches the mode, so
        // SetInsertMode is not called again.
        if (body->GetInsertMode() == overwrite)
            body->SetInsertMode(!overwrite);
    });
    connect(body, &CEditEdit::insertModeChanged, this, [this](bool insert) { ShowInsertMode(insert); });
    // Brings the button in line with the body's mode before any change.
    ShowInsertMode(body->GetInsertMode());
    for (CEditEdit* edit : controls.Fields()) {
        // Only the last drag start from any field is kept; a drop from a different field is
        // ignored.
        connect(edit, &CEditEdit::selectionDragStarted, this, [this, edit](int start, int end) {
            m_dragSource = edit;
            m_dragStart = start;
            m_dragEnd = end;
        });
        connect(edit, &CEditEdit::selectionDroppedOutside, this,
                [this, edit](const QPoint& point) { OnFieldDropOutside(edit, point); });
    }
}

void ComposeToolsController::RegisterCommands(frame::CommandTable& table) {
    // A null caption leaves the row's caption empty, and CommandTable::Add can fill it from a row
    // that only describes the id.
    const auto add = [&](int id, const char* caption, std::function<void(int)> handler) {
        frame::CommandRow row;
        row.id = id;
        row.owner = "tools";
        if (caption)
            row.caption = caption;
        row.handler = std::move(handler);
        table.Add(std::move(row));
    };
    for (const EditRow& edit : kEditRows)
        add(edit.id, edit.caption, [this](int id) { RunEditCommand(id); });
    for (const ViewRow& view : kViewRows) {
        add(view.id, view.caption, [this, flag = view.flag](int) { ToggleViewFlag(flag); });
        if (view.enabled)
            table.AddEnableRule(view.id, [this, enabled = view.enabled](const frame::ButtonState&) {
                return m_context.MenuStateNow().*enabled;
            });
    }
    add(kCmdHelp, "ヘルプを表示する", [this](int) { OnHelp(); });
    // Rows without captions serve buttons and controls, not the menus.
    add(kCmdHelpButton, nullptr, [this](int) { OnHelp(); });
    add(kCtlInsertMode, nullptr, [this](int) {
        CEditEdit* body = m_context.controls.body;
        body->SetInsertMode(!body->GetInsertMode());
    });
    add(kCtlFontLarger, nullptr, [this](int) { ChangeMailFont(true); });
    add(kCtlFontSmaller, nullptr, [this](int) { ChangeMailFont(false); });
    add(kCtlWrapCheck, nullptr, [this](int) { StoreWrapSettings(); });
    add(kCtlWrapWidth, nullptr, [this](int) { StoreWrapSettings(); });
    add(kCtlBlankLinesCheck, nullptr, [this](int) { OnBlankLinesCheck(); });
}

// When the focus is on any other kind of widget, the command does nothing.
void ComposeToolsController::RunEditCommand(int id) {
    if (m_html.RunEditCommand(id))
        return;
    QWidget* focus = m_context.window.focusWidget();
    if (auto* edit = qobject_cast<CEditEdit*>(focus)) {
        edit->RunEditCommand(id);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (!line)
        return;
    // The matching row runs its single-line action; an id with no row does nothing.
    for (const EditRow& edit : kEditRows) {
        if (edit.id == id)
            edit.onLine(*line);
    }
}

void ComposeToolsController::ToggleViewFlag(int flag) {
    if (!m_context.MainAlive())
        return;
    // XOR toggles one bit; for example, flags 0b0011 with flag 0b0010 become 0b0001. The panes are
    // then shown again to match.
    m_context.run.view.composeLayoutFlags ^= flag;
    m_context.face.ApplyPaneVisibility();
}

void ComposeToolsController::ChangeMailFont(bool larger) {
    if (!m_context.MainAlive())
        return;
    // The host changes the shared mail font setting first, and the font is read back afterwards;
    // reading it before this call would apply the old size.
    m_context.host.OnCommand(larger ? reading::kMailFontLarger : reading::kMailFontSmaller);
    const QFont font = frame::ToQFont(frame::ChoiceOf(m_context.run.settings.mailFont));
    m_context.controls.body->setFont(font);
    m_context.controls.phoneBody->setFont(font);
}

void ComposeToolsController::ShowInsertMode(bool insert) {
    QToolButton* button = m_context.controls.insertMode;
    button->setChecked(!insert); // pressed in overwrite mode
    button->setText(insert ? QStringLiteral("挿入") : QStringLiteral("上書"));
}

void ComposeToolsController::StoreWrapSettings() {
    if (!m_context.MainAlive() || m_context.starting)
        return;
    common::AppSettings& settings = m_context.run.settings;
    // A width outside the allowed range is clamped before it is stored.
    settings.wrapColumn = ClampWrapWidth(m_context.controls.wrapWidth->value());
    SetOption(settings.optionsWord, common::kOptionAutoWrap, m_context.controls.wrapCheck->isChecked());
}

void ComposeToolsController::OnBlankLinesCheck() {
    ComposeControls& controls = m_context.controls;
    // Removing blank lines turns auto-wrap off. Unchecking the wrap box fires its toggled signal,
    // which also runs StoreWrapSettings through the command dispatch.
    if (controls.blankLinesCheck->isChecked())
        controls.wrapCheck->setChecked(false);
    // The check box change above happens even without the main window; only the settings writes
    // are skipped.
    if (!m_context.MainAlive())
        return;
    SetOption(m_context.run.settings.optionsWord, common::kOptionRemoveBlankLines,
              controls.blankLinesCheck->isChecked());
    StoreWrapSettings();
}

void ComposeToolsController::OnHelp() {
    const fs::path page = platform::GetProgramFolder() / "help" / kHelpPage;
    const QString path = QString::fromStdString(page.string());
    std::error_code ec;
    // The error_code form keeps is_regular_file from throwing. A missing file or a refused open
    // both lead to the message, which shows the full path.
    const bool opened = fs::is_regular_file(page, ec) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        m_context.prompts.ShowMessage(
            QStringLiteral("ヘルプファイル(%1)が見つかりませんでした").arg(path).toStdString(),
            frame::MessageIcon::Information);
}

bool ComposeToolsController::SetBodyFromFile(const fs::path& path) {
    // The bytes are decoded as UTF-8. An unreadable or empty file returns false and leaves the
    // body unchanged.
    const std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes || bytes->empty())
        return false;
    m_context.controls.body->SetText(
        QString::fromStdString(*bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return true;
}

void ComposeToolsController::OnFieldDropOutside(CEditEdit* source, const QPoint& screenPoint) {
    // Acts only for the field whose drag was recorded, and only when that drag had a non-empty
    // range.
    if (source != m_dragSource || m_dragEnd <= m_dragStart)
        return;
    const ComposeControls& controls = m_context.controls;
    CEditEdit* target = nullptr;
    // The first visible field other than the source whose viewport contains the drop point, in
    // this order, receives the text.
    for (CEditEdit* field : {controls.to, controls.cc, controls.bcc, controls.from, controls.subject,
                             controls.attachments, controls.replyTo, controls.body}) {
        if (field != source && field->isVisible() &&
            field->viewport()->rect().contains(field->viewport()->mapFromGlobal(screenPoint))) {
            target = field;
            break;
        }
    }
    if (!target || target->isReadOnly())
        return;
    // Positions are clamped in case the source text got shorter since the drag started; for "abc",
    // characterCount is 4 (the final paragraph separator counts), so last is 3.
    const int last = source->document()->characterCount() - 1;
    QTextCursor range(source->document());
    range.setPosition(std::min(m_dragStart, last));
    range.setPosition(std::min(m_dragEnd, last), QTextCursor::KeepAnchor);
    // The text goes straight from field to field: the clipboard the user keeps is not touched.
    const QString text = range.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QTextCursor drop = target->cursorForPosition(target->viewport()->mapFromGlobal(screenPoint));
    drop.insertText(text);
    // The target's caret ends after the inserted text.
    target->setTextCursor(drop);
    // Holding Ctrl at drop time copies the text. Otherwise the range is removed from the source,
    // unless the source is read-only. Removal comes after insertion, but the two cursors belong to
    // different documents, so neither position shifts.
    const bool copy = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    if (!copy && !source->isReadOnly())
        range.removeSelectedText();
    // Clearing the source makes a repeated drop report for the same drag do nothing.
    m_dragSource = nullptr;
    target->setFocus();
}

} // namespace compose
