// The compose window's tools: the external editor and its reload offer, help, text dragged
// between fields, a file dropped as the body, and the drop-target test for address rows.

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "common/DataFolder.h"
#include "common/StoredPath.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/ExternalEditor.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/ControlIds.h"
#include "platform/ProgramPath.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

constexpr const char* kHelpPage = "fnc_sndd.htm";

// The whole file as the edit controls hold text (line feeds only); nothing when it cannot be read.
std::optional<QString> ReadText(const fs::path& path) {
    // Read in binary so the bytes arrive unchanged and line endings are converted only after
    // decoding.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad() reports a real read failure; reaching the end of the file does not count.
    if (in.bad())
        return std::nullopt;
    // Only CR LF pairs are changed: "a\r\nb" becomes "a\nb", while a lone "\r" stays.
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::optional<fs::file_time_type> WriteTime(const fs::path& path) {
    std::error_code ec;
    // The error-code form turns a missing or unreadable file into nothing instead of an exception.
    const fs::file_time_type time = fs::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(time);
}

} // namespace

void CMReply::PrepareCommands() {
    CreateCommandMenus();
    m_wrapWidth->setRange(kWrapWidthMin, kWrapWidthMax);
    for (CEditEdit* edit : m_edits) {
        // Any field gaining focus runs CheckEditorFile, so the reload offer comes when the user
        // returns from the editor.
        connect(edit, &CEditEdit::focusReceived, this, &CMReply::CheckEditorFile);
        // The source field and range are kept for OnFieldDropOutside, which acts only on the field
        // that started the last drag.
        connect(edit, &CEditEdit::selectionDragStarted, this, [this, edit](int start, int end) {
            m_dragSource = edit;
            m_dragStart = start;
            m_dragEnd = end;
        });
        connect(edit, &CEditEdit::selectionDroppedOutside, this,
                [this, edit](const QPoint& point) { OnFieldDropOutside(edit, point); });
    }
    connect(m_body, &CEditEdit::insertModeChanged, this, &CMReply::ShowInsertMode);
    // The signal fires only on change, so the current mode is shown once here.
    ShowInsertMode(m_body->GetInsertMode());
}

void CMReply::OnExternalEditor() {
    if (!MainAlive())
        return;
    const common::AppSettings& settings = m_run->settings;
    const fs::path file = EditorWorkFile(m_textFile, common::MailRoot(m_run->dataFolder));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << FieldText(kCtlBody).toStdString();
        // Closing before the check makes a failed flush count as a failed write; on failure
        // nothing about the editor is recorded.
        out.close();
        if (!out) {
            Tell(QString::fromStdString(EditorFileFailure(file)), QMessageBox::Critical);
            return;
        }
    }
    ClearModified();
    m_editorFile = file;
    // This time is the baseline CheckEditorFile compares against; an unreadable time falls back to
    // the clock's epoch, so any later readable time counts as a change.
    m_editorTime = WriteTime(file).value_or(fs::file_time_type{});
    m_editorStarted = true;
    m_body->setFocus();
    const EditorLaunch launch = MakeEditorLaunch(common::MapStoredPath(settings.editor, m_run->dataFolder),
                                                 settings.editorParameters, file);
    QStringList arguments;
    for (const std::string& argument : launch.arguments)
        arguments << QString::fromStdString(argument);
    const QString program = QString::fromStdString(launch.program);
    // startProgram, when set, replaces the detached QProcess launch.
    if (startProgram)
        startProgram(program, arguments);
    else
        QProcess::startDetached(program, arguments);
}

void CMReply::CheckEditorFile() {
    // The questions below move focus and fire focusReceived again; m_checkingEditor keeps that
    // from asking a second time.
    if (!m_editorStarted || m_checkingEditor)
        return;
    const std::optional<fs::file_time_type> time = WriteTime(m_editorFile);
    if (!time || *time <= m_editorTime)
        return;
    // Remembered before asking: the same change is offered once, whatever the answer.
    m_editorTime = *time;
    m_checkingEditor = true;
    bool reload = Confirm(QString::fromStdString(EditorReloadQuestion(m_editorFile)));
    // The discard question comes only when the body was edited since it was last written out or
    // reloaded.
    if (reload && m_body->document()->isModified())
        reload = Confirm(QString::fromStdString(EditorDiscardQuestion(m_editorFile)));
    m_checkingEditor = false;
    if (!reload)
        return;
    const std::optional<QString> text = ReadText(m_editorFile);
    // If the file cannot be read the change is still counted as offered and the body stays as it
    // is.
    if (!text)
        return;
    m_body->EndUndoTracking();
    m_body->setPlainText(*text);
    m_body->BeginUndoTracking(this);
    // The reloaded text becomes unmodified, so the next reload asks about discarding only after
    // new edits.
    m_body->document()->setModified(false);
}

void CMReply::OnHelp() {
    const fs::path page = platform::GetProgramFolder() / "help" / kHelpPage;
    const QString path = QString::fromStdString(page.string());
    std::error_code ec;
    // A missing file or a failed open both lead to the message, which names the full path looked
    // for.
    const bool opened = fs::is_regular_file(page, ec) &&
                        (openFile ? openFile(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
    if (!opened)
        Tell(QStringLiteral("ヘルプファイル(%1)が見つかりませんでした").arg(path), QMessageBox::Information);
}

bool CMReply::SetBodyFromFile(const fs::path& path) {
    const std::optional<QString> text = ReadText(path);
    // An unreadable or empty file leaves the body unchanged and returns false.
    if (!text || text->isEmpty())
        return false;
    m_body->SetText(*text);
    return true;
}

int CMReply::AddressFieldFromPoint(const QPoint& screenPoint) const {
    // To, Cc and Bcc are tested in that order against the point in each field's own coordinates;
    // hidden or disabled rows never match and no match gives 0.
    for (CEditEdit* field : {m_to, m_cc, m_bcc}) {
        if (field->isVisible() && field->isEnabled() &&
            field->rect().contains(field->mapFromGlobal(screenPoint)))
            return field == m_to ? kCtlTo : field == m_cc ? kCtlCc : kCtlBcc;
    }
    return 0;
}

void CMReply::OnFieldDropOutside(CEditEdit* source, const QPoint& screenPoint) {
    if (source != m_dragSource || m_dragEnd <= m_dragStart)
        return;
    CEditEdit* target = nullptr;
    // The first visible field other than the source whose viewport holds the point wins, so this
    // order decides overlaps.
    for (CEditEdit* field : {m_to, m_cc, m_bcc, m_from, m_subject, m_attachments, m_replyTo, m_body}) {
        if (field != source && field->isVisible() &&
            field->viewport()->rect().contains(field->viewport()->mapFromGlobal(screenPoint))) {
            target = field;
            break;
        }
    }
    if (!target || target->isReadOnly())
        return;
    // Positions are clamped to the document end: for "abc", characterCount is 4, last is 3 and a
    // saved end of 5 becomes 3.
    const int last = source->document()->characterCount() - 1;
    QTextCursor range(source->document());
    range.setPosition(std::min(m_dragStart, last));
    range.setPosition(std::min(m_dragEnd, last), QTextCursor::KeepAnchor);
    // The text goes straight from field to field: the clipboard the user keeps is not touched.
    const QString text = range.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QTextCursor drop = target->cursorForPosition(target->viewport()->mapFromGlobal(screenPoint));
    drop.insertText(text);
    target->setTextCursor(drop);
    const bool copy = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    // Holding Ctrl copies; otherwise the text moves unless the source is read-only. The target is
    // never the source, so inserting first does not shift the range removed here.
    if (!copy && !source->isReadOnly())
        range.removeSelectedText();
    // Clearing the source makes a repeated drop notification for the same drag do nothing.
    m_dragSource = nullptr;
    target->setFocus();
}

} // namespace compose
