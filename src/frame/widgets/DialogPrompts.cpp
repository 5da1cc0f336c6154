/*
 * Answers the program's prompts with Qt message boxes, file choosers and modal dialogs owned by
 * the window in m_parent; that pointer goes null when the window is deleted, so a later prompt
 * shows without a parent. Every prompt first asks IsHeadless, and when there is no screen it
 * writes its text or caption to standard error and returns the negative answer of its kind: false,
 * Cancel or No, an empty list or path, or no password. ShowMessage and AskOkCancel hand over to
 * the message-box functions, which make that check themselves.
 */
#include "frame/widgets/DialogPrompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

#include "common/AppSettings.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/FileChooser.h"
#include "frame/widgets/MessageBox.h"

namespace frame {

namespace {

void ReportWithoutScreen(const std::string& text) {
    std::fprintf(stderr, "Velmarquist: %s\n", text.c_str());
}

} // namespace

void DialogPrompts::ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) {
    ShowMessageBox(m_parent, QString::fromStdString(text), icon, QString::fromStdString(caption));
}

bool DialogPrompts::AskOkCancel(const std::string& text, const std::string& caption) {
    return frame::AskOkCancel(m_parent, QString::fromStdString(text), QString::fromStdString(caption));
}

bool DialogPrompts::AskYesNo(const std::string& text, const std::string& caption) {
    if (IsHeadless()) {
        ReportWithoutScreen(text);
        return false;
    }
    const QString title =
        caption.empty() ? QString::fromUtf8(common::kProductName) : QString::fromStdString(caption);
    QMessageBox box(QMessageBox::Question, title, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    frame::NameMessageText(box);
    return box.exec() == QMessageBox::Yes;
}

QuestionAnswer DialogPrompts::Ask(const Question& question) {
    const QuestionButtons buttons = question.buttons;
    if (IsHeadless()) {
        ReportWithoutScreen(question.text);
        // Without a screen, a Yes/No question has no Cancel to give, so it answers No; OK/Cancel
        // and Yes/No/Cancel questions answer Cancel.
        return buttons == QuestionButtons::YesNo ? QuestionAnswer::No : QuestionAnswer::Cancel;
    }
    const QString title = question.caption.empty() ? QString::fromUtf8(common::kProductName)
                                                   : QString::fromStdString(question.caption);
    const QMessageBox::StandardButtons shown =
        buttons == QuestionButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
        : buttons == QuestionButtons::YesNo  ? QMessageBox::Yes | QMessageBox::No
                                             : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(ToBoxIcon(question.icon), title, QString::fromStdString(question.text), shown, m_parent);
    // A Yes/No box has no Cancel button, so No becomes the default there.
    if (question.cancelIsDefault)
        box.setDefaultButton(buttons == QuestionButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel);
    frame::NameMessageText(box);
    const int pressed = box.exec();
    // Any result other than OK, Yes or No is taken as Cancel.
    return pressed == QMessageBox::Ok    ? QuestionAnswer::Ok
           : pressed == QMessageBox::Yes ? QuestionAnswer::Yes
           : pressed == QMessageBox::No  ? QuestionAnswer::No
                                         : QuestionAnswer::Cancel;
}

std::vector<std::string> DialogPrompts::ChooseFilesToOpen(const std::string& caption,
                                                          const std::string& filter,
                                                          const std::string& startFolder) {
    if (IsHeadless()) {
        ReportWithoutScreen(caption);
        return {};
    }
    std::vector<std::string> files;
    for (const QString& file :
         frame::PickFilesToOpen(m_parent, QString::fromStdString(caption),
                                QString::fromStdString(startFolder), QString::fromStdString(filter)))
        files.push_back(file.toStdString());
    return files;
}

std::string DialogPrompts::ChooseSaveFile(const std::string& caption, const std::string& filter,
                                          const std::string& proposedPath) {
    if (IsHeadless()) {
        ReportWithoutScreen(caption);
        return {};
    }
    return frame::PickFileToSave(m_parent, QString::fromStdString(caption),
                                 QString::fromStdString(proposedPath), QString::fromStdString(filter),
                                 QFileDialog::DontConfirmOverwrite)
        .toStdString();
}

std::string DialogPrompts::ChooseFolder(const std::string& caption) {
    if (IsHeadless()) {
        ReportWithoutScreen(caption);
        return {};
    }
    return frame::PickDirectory(m_parent, QString::fromStdString(caption)).toStdString();
}

std::optional<std::string> DialogPrompts::AskPassword(const std::string& text, const std::string& caption) {
    if (IsHeadless()) {
        ReportWithoutScreen(text);
        return std::nullopt;
    }
    QInputDialog box(m_parent);
    box.setWindowTitle(caption.empty() ? QString::fromUtf8(common::kProductName)
                                       : QString::fromStdString(caption));
    box.setLabelText(QString::fromStdString(text));
    box.setTextEchoMode(QLineEdit::Password);
    box.setOkButtonText("OK");
    box.setCancelButtonText("キャンセル");
    // The box's own edit field gets the prompt text, on one line, as its accessible name, so a
    // screen reader can name the field.
    if (QLineEdit* field = box.findChild<QLineEdit*>())
        field->setAccessibleName(frame::OneLine(QString::fromStdString(text)));
    // No value, rather than an empty string, marks a cancelled prompt, so an empty password that
    // was typed and accepted stays distinct from it.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue().toStdString();
}

int RunDialog(UserPrompts& prompts, QDialog& dialog) {
    DialogRunner* runner = prompts.dialogRunner();
    // The dialog is never shown when the prompts have no runner.
    return runner ? runner->RunDialog(dialog) : QDialog::Rejected;
}

int DialogPrompts::RunDialog(QDialog& dialog) {
    if (IsHeadless()) {
        ReportWithoutScreen(dialog.windowTitle().toStdString());
        return QDialog::Rejected;
    }
    // exec blocks in a local event loop until the dialog closes, then returns its accepted or
    // rejected result.
    return dialog.exec();
}

bool DialogPrompts::IsShiftHeld() {
    // The keyboard state is read at the time of the call, not taken from the last input event, so
    // a held Shift counts even when no key event came with the call.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace frame
