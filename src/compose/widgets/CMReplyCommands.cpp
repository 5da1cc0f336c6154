// The compose window's commands: their routing, the menus and their states, the edit commands,
// signatures, view toggles, recipients from the picker and the recipient editor, attachments, the
// mail font, insert mode and the wrap boxes.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/Signatures.h"
#include "compose/AttachmentRules.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeMode.h"
#include "compose/ComposeWindowRules.h"
#include "compose/EditCommands.h"
#include "compose/widgets/CAttachDlg.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "frame/RunContext.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainFonts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Services.h"
#include "mainwnd/ControlIds.h"
#include "store/ListIds.h"

namespace compose {

namespace {

// One menu entry. An id of 0 marks a separator, and its caption is not read.
struct MenuItem {
    int id; // 0: a separator
    const char* caption;
};

// Each table lists its menu's entries in display order; CreateCommandMenus walks them and maps
// each id to its action.
const MenuItem kFileMenu[] = {{kCtlSendNow, "メール送信(&M)"},
                              {kCtlSendLater, "あとで送信(&R)"},
                              {kCmdSave, "保存する(&V)"},
                              {0, nullptr},
                              {kCmdAttach, "添付ファイルを指定する(&A)..."}};
const MenuItem kEditMenu[] = {{kEditUndo, "元に戻す(&U)"},
                              {0, nullptr},
                              {kEditCut, "切り取り(&T)"},
                              {kEditCopy, "コピー(&C)"},
                              {kEditPaste, "貼り付け(&P)"},
                              {kEditClear, "削除(&D)"},
                              {0, nullptr},
                              {kEditSelectAll, "全て選択(&A)"}};
const MenuItem kViewMenu[] = {{kCmdToggleDetail, "簡易/詳細の切り替え(&D)"},
                              {kCmdToggleHtml, "HTMLメール/ﾃｷｽﾄﾒｰﾙ切り替え(&X)"},
                              {0, nullptr},
                              {kCmdToggleEditorRow, "外部エディター表示の切り替え"},
                              {kCmdToggleWrapRow, "自動改行設定表示の切り替え"},
                              {kCmdTogglePhoneRow, "携帯送信設定表示の切り替え"}};
const MenuItem kToolMenu[] = {{kPasteSignature1, "署名1を挿入する"},
                              {kPasteSignature2, "署名2を挿入する"},
                              {kPasteSignature3, "署名3を挿入する"},
                              {0, nullptr},
                              {kCmdAddressList, "宛先リストダイアログを表示(&L)..."}};
const MenuItem kAddressMenu[] = {
    {kCtlToButton, "Toへ入力..."}, {kCtlCcButton, "CCへ入力..."}, {kCtlBccButton, "BCCへ入力..."}};
const MenuItem kHelpMenu[] = {{kCmdHelp, "ヘルプを表示する"}};

// Shown by OnAttach when a redirect window is asked to attach files.
constexpr const char* kRedirectRefusal = "回送メールに対してこの操作はできません";

// Sets or clears the bit without touching the others. For word 0b0101 and bit 0b0010, on gives
// 0b0111 and off gives 0b0101.
void SetOption(uint32_t& word, uint32_t bit, bool on) {
    word = on ? word | bit : word & ~bit;
}

} // namespace

// Handles the edit, signature, view, attachment, recipient, help, font, editor and wrap commands.
// It returns true for each of them, even when the action itself does nothing, so the id counts as
// taken.
bool CMReply::OnToolCommand(int id) {
    switch (id) {
    case kEditUndo:
    case kEditCut:
    case kEditCopy:
    case kEditPaste:
    case kEditClear:
    case kEditSelectAll:
        RunFocusedEditCommand(id);
        return true;
    case kPasteSignature1:
    case kPasteSignature2:
    case kPasteSignature3:
        // The signature number is the offset from kPasteSignature1, so the three signature ids are
        // taken as consecutive: 0, 1 or 2.
        InsertSignature(id - kPasteSignature1);
        return true;
    case kCmdToggleDetail:
        ToggleViewFlag(kViewDetailed);
        return true;
    case kCmdToggleEditorRow:
        ToggleViewFlag(kViewEditorRow);
        return true;
    case kCmdToggleWrapRow:
        ToggleViewFlag(kViewWrapRow);
        return true;
    case kCmdTogglePhoneRow:
        ToggleViewFlag(kViewPhoneRow);
        return true;
    case kCmdAttach:
        // Mode 1 comes from the menu command and mode 2 from the attachment list button;
        // CAttachDlg receives the mode.
        OnAttach(1);
        return true;
    case kCtlAttachList:
        OnAttach(2);
        return true;
    case kCtlToEdit:
    case kCtlCcEdit:
    case kCtlBccEdit:
        EditRecipientList(id);
        return true;
    case kCmdHelp:
    case kCmdHelpButton:
        OnHelp();
        return true;
    case kCtlInsertMode:
        ToggleInsertMode();
        return true;
    case kCtlFontLarger:
    case kCtlFontSmaller:
        ChangeMailFont(id == kCtlFontLarger);
        return true;
    case kCtlExternalEditor:
        OnExternalEditor();
        return true;
    case kCtlWrapCheck:
    case kCtlWrapWidth:
        StoreWrapSettings();
        return true;
    case kCtlBlankLinesCheck:
        OnBlankLinesCheck();
        return true;
    case kCmdSignatureSettings:
        // Without a main window nothing happens, but the command still counts as handled.
        if (MainAlive())
            m_host->OnCommand(mainwnd::kCmdMakeSignature); // the settings at the signatures page
        return true;
    default:
        return false; // the address picker (1415, 1532-1534) is not here
    }
}

// For commands that open a dialog, the queued call lets the event that triggered the command
// finish before the dialog runs.
void CMReply::OnControlCommand(int id) {
    if (OpensDialogFirst(id))
        QMetaObject::invokeMethod(
            this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
    else
        OnCommand(id);
}

// A runModal hook, when set, replaces the dialog loop entirely. Without a screen, every dialog
// counts as cancelled without being shown.
int CMReply::RunModal(QDialog& dialog) {
    if (runModal)
        return runModal(dialog);
    if (frame::IsHeadless())
        return QDialog::Rejected;
    return dialog.exec();
}

void CMReply::CreateCommandMenus() {
    m_commandMenus = new QMenuBar(this);
    m_commandMenus->setAccessibleName(QStringLiteral("メニュー"));
    setMenuBar(m_commandMenus);
    // Each action is named "menu<id>" and stored by id in m_menuActions. Separators get no entry,
    // and a repeated id would replace the earlier action in the map.
    auto addItems = [this](QMenu* menu, const auto& items) {
        for (const MenuItem& item : items) {
            if (!item.id) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QStringLiteral("menu%1").arg(item.id));
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { OnControlCommand(id); });
            m_menuActions[id] = action;
        }
    };
    QMenu* file = m_commandMenus->addMenu(QStringLiteral("ファイル(&F)"));
    addItems(file, kFileMenu);
    QMenu* edit = m_commandMenus->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("editMenu"));
    addItems(edit, kEditMenu);
    QMenu* view = m_commandMenus->addMenu(QStringLiteral("表示(&V)"));
    addItems(view, kViewMenu);
    QMenu* tools = m_commandMenus->addMenu(QStringLiteral("ツール(&T)"));
    addItems(tools, kToolMenu);
    m_addressSubmenu = tools->addMenu(QStringLiteral("宛先リストから入力"));
    addItems(m_addressSubmenu, kAddressMenu);
    QMenu* help = m_commandMenus->addMenu(QStringLiteral("ヘルプ(&H)"));
    addItems(help, kHelpMenu);
    // These three ids come from kViewMenu, so the lookup finds actions made just above.
    for (int toggle : {kCmdToggleEditorRow, kCmdToggleWrapRow, kCmdTogglePhoneRow})
        m_menuActions[toggle]->setCheckable(true);
    // The state is recomputed each time one of these menus opens. The address submenu is refreshed
    // through the tool menu that holds it.
    for (QMenu* menu : {file, edit, view, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &CMReply::UpdateMenuState);
}

// Null for an id that has no action, including address items already removed by UpdateMenuState.
QAction* CMReply::MenuAction(int command) const {
    const auto found = m_menuActions.find(command);
    return found == m_menuActions.end() ? nullptr : found->second;
}

void CMReply::UpdateMenuState() {
    if (!MainAlive() || !m_commandMenus)
        return;
    // The signatures are loaded from disk every time a menu opens, so the enabled state of each
    // signature entry follows the current files.
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run->dataFolder));
    MenuInput input;
    input.feedback = m_feedback;
    input.draftsShown = m_run->settings.displayItems.IsTreeItemShown(store::kDraftsListId);
    input.mode = m_mode;
    input.html = m_htmlFlag;
    input.editorSet = !m_run->settings.editor.empty();
    input.viewFlags = m_run->view.composeLayoutFlags;
    for (size_t i = 0; i < input.signatureHasBody.size(); ++i)
        input.signatureHasBody[i] = !signatures.texts[i].empty();
    const MenuState state = ComputeMenuState(input);
    auto set = [this](int id, bool enabled) {
        if (QAction* action = MenuAction(id))
            action->setEnabled(enabled);
    };
    set(kCmdSave, state.save);
    set(kCmdToggleHtml, state.toggleHtml);
    set(kCmdToggleEditorRow, state.toggleEditorRow);
    set(kCmdToggleWrapRow, state.toggleWrapRow);
    set(kCmdTogglePhoneRow, state.togglePhoneRow);
    // These actions are created together with the menus, so the lookups are not null here.
    MenuAction(kCmdToggleEditorRow)->setChecked(state.editorRowChecked);
    MenuAction(kCmdToggleWrapRow)->setChecked(state.wrapRowChecked);
    MenuAction(kCmdTogglePhoneRow)->setChecked(state.phoneRowChecked);
    for (int i = 0; i < 3; ++i)
        set(kPasteSignature1 + i, state.signatures[static_cast<size_t>(i)]);
    // Actions made by QMenu::addAction belong to their menu. Every action outside the edit menu,
    // including the address submenu's, is therefore disabled, and only the edit commands stay
    // usable.
    if (!state.otherPopupsEnabled) {
        for (const auto& [id, action] : m_menuActions) {
            if (action->parent() != m_commandMenus->findChild<QMenu*>(QStringLiteral("editMenu")))
                action->setEnabled(false);
        }
    }
    // The address entries are removed from the map and deleted, not just disabled, so later
    // openings find nothing to re-enable and the submenu stays disabled.
    if (!state.addressSubmenu && m_addressSubmenu) {
        for (const MenuItem& item : kAddressMenu) {
            if (QAction* action = MenuAction(item.id)) {
                m_addressSubmenu->removeAction(action);
                m_menuActions.erase(item.id);
                action->deleteLater();
            }
        }
        m_addressSubmenu->setEnabled(false);
    }
}

// Edit commands act on whichever control has the focus. The window's edit controls run their own
// handling, a plain line edit gets the standard actions, and any other focus ignores the command.
void CMReply::RunFocusedEditCommand(int id) {
    QWidget* focus = focusWidget();
    if (auto* edit = qobject_cast<CEditEdit*>(focus)) {
        edit->RunEditCommand(id);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (!line)
        return;
    switch (id) {
    case kEditUndo:
        line->undo();
        break;
    case kEditCut:
        line->cut();
        break;
    case kEditCopy:
        line->copy();
        break;
    case kEditPaste:
        line->paste();
        break;
    case kEditClear:
        line->del();
        break;
    // Only kEditSelectAll can reach this branch from OnToolCommand.
    default:
        line->selectAll();
        break;
    }
}

void CMReply::InsertSignature(int signature) {
    // In HTML mode on the first tab, the signature goes to the HTML side instead of the text body.
    if (m_htmlFlag && HtmlTab() == 0) {
        InsertSignatureHtml(signature);
        return;
    }
    // A read-only body, as in a redirect, takes no signature.
    if (!MainAlive() || m_body->isReadOnly())
        return;
    // If the focus is elsewhere, the caret is first moved to the start of the body, so the
    // signature lands at the top. This happens even when the chosen signature turns out to be
    // empty.
    if (focusWidget() != m_body) {
        QTextCursor start = m_body->textCursor();
        start.movePosition(QTextCursor::Start);
        m_body->setTextCursor(start);
        m_body->setFocus();
    }
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run->dataFolder));
    const std::string& text = signatures.texts[static_cast<size_t>(signature)];
    if (!text.empty())
        m_body->insertPlainText(
            QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CMReply::ToggleViewFlag(int flag) {
    if (!MainAlive())
        return;
    // XOR flips only this bit of the shared layout flags; the panes are then laid out again from
    // them.
    m_run->view.composeLayoutFlags ^= flag;
    ApplyPaneVisibility();
}

void CMReply::EditRecipientList(int id) {
    // Any id other than the To and Cc edit ids falls to Bcc. The text is the caption handed to the
    // dialog.
    const std::pair<CEditEdit*, const char*> target = id == kCtlToEdit   ? std::pair{m_to, "To"}
                                                      : id == kCtlCcEdit ? std::pair{m_cc, "Cc"}
                                                                         : std::pair{m_bcc, "Bcc"};
    // The list is the address book's dialog, which the window lends while it lives.
    if (!MainAlive() || !m_host->port().services().newRecipientsConfirm)
        return;
    std::unique_ptr<frame::RecipientsConfirm> editor = m_host->port().services().newRecipientsConfirm(this);
    editor->SetCaptionText(QString::fromUtf8(target.second));
    editor->SetAddressText(target.first->toPlainText());
    // A cancelled dialog, or one that reports no change, leaves the field and its changed mark as
    // they were.
    if (RunModal(*editor) != QDialog::Accepted || !editor->changed())
        return;
    target.first->SetText(editor->addressText());
    target.first->document()->setModified(true);
    // The field's height is adjusted to the new number of lines.
    target.first->FollowLineCount();
}

// The new recipients are joined to the existing text by AppendRecipients; the field is marked
// changed and its height follows.
void CMReply::AppendToAddressField(CEditEdit* field, const std::string& text) {
    field->SetText(QString::fromStdString(AppendRecipients(field->toPlainText().toStdString(), text)));
    field->document()->setModified(true);
    field->FollowLineCount();
}

void CMReply::AddToAddresses(const std::string& text) {
    AppendToAddressField(m_to, text);
    // Cc is rewritten only when its normal form differs from what it holds.
    const QString normal = QString::fromStdString(NormalRecipientForm(m_cc->toPlainText().toStdString()));
    if (normal != m_cc->toPlainText())
        m_cc->SetText(normal);
}

void CMReply::AddCcAddresses(const std::string& text) {
    AppendToAddressField(m_cc, text);
    // Cc is always rewritten in normal form, and the height is followed again because normalising
    // can change the line count.
    m_cc->SetText(QString::fromStdString(NormalRecipientForm(m_cc->toPlainText().toStdString())));
    m_cc->FollowLineCount();
}

void CMReply::AddBccAddresses(const std::string& text) {
    AppendToAddressField(m_bcc, text);
}

bool CMReply::AddAttachmentFile(const std::string& path) {
    // A refused path is reported with a warning that shows the path on a second line, and the list
    // is left unchanged.
    if (IsRefusedAttachmentPath(path)) {
        Tell(QString::fromUtf8(kRefusedAttachmentMessage) + QStringLiteral("\n") +
                 QString::fromStdString(path),
             QMessageBox::Warning);
        return false;
    }
    m_attachments->SetText(
        QString::fromStdString(AppendAttachment(m_attachments->toPlainText().toStdString(), path)));
    m_attachments->document()->setModified(true);
    return true;
}

void CMReply::OnAttach(int dialogMode) {
    // A redirect cannot carry new attachments, so the window only shows the refusal.
    if (m_mode == kModeRedirect) {
        Tell(QString::fromUtf8(kRedirectRefusal), QMessageBox::Question);
        return;
    }
    CAttachDlg dialog(m_attachments->toPlainText().toStdString(), dialogMode, this);
    // The window's own hooks are passed to the dialog, so a replaced prompt or file opener applies
    // inside it as well.
    dialog.askOkCancel = askOkCancel;
    dialog.openFile = openFile;
    if (showMessage)
        dialog.showMessage = [this](const QString& text) { showMessage(text, QMessageBox::Question, {}); };
    if (prepareAttachDialog)
        prepareAttachDialog(dialog);
    // If Begin fails, the dialog is not shown. On acceptance, the dialog's list replaces the whole
    // field instead of being appended to it.
    if (!dialog.Begin() || RunModal(dialog) != QDialog::Accepted)
        return;
    m_attachments->SetText(QString::fromStdString(dialog.pathList()));
    m_attachments->document()->setModified(true);
    // A list that was changed while the view was simple switches to the detailed view, so the
    // attachment row becomes visible.
    if (MainAlive() && !(m_run->view.composeLayoutFlags & kViewDetailed)) {
        m_run->view.composeLayoutFlags |= kViewDetailed;
        ApplyPaneVisibility();
    }
}

void CMReply::ChangeMailFont(bool larger) {
    if (!MainAlive())
        return;
    // The main window changes the shared mail font setting; the font is then read back from the
    // settings and applied to both bodies.
    if (larger)
        m_host->OnCommand(mainwnd::kMailFontLarger);
    else
        m_host->OnCommand(mainwnd::kMailFontSmaller);
    const QFont font = frame::ToQFont(frame::ChoiceOf(m_run->settings.mailFont));
    m_body->setFont(font);
    m_phoneBody->setFont(font);
}

void CMReply::ToggleInsertMode() {
    m_body->SetInsertMode(!m_body->GetInsertMode());
}

void CMReply::ShowInsertMode(bool insert) {
    if (auto* button = qobject_cast<QToolButton*>(Control(kCtlInsertMode))) {
        button->setChecked(!insert); // pressed in overwrite mode
        button->setText(insert ? QStringLiteral("挿入") : QStringLiteral("上書"));
    }
}

// Nothing is written while start-up is still filling the boxes. The width is clamped before it is
// stored, and only the auto-wrap bit is set here.
void CMReply::StoreWrapSettings() {
    if (!MainAlive() || m_starting)
        return;
    common::AppSettings& settings = m_run->settings;
    settings.wrapColumn = ClampWrapWidth(m_wrapWidth->value());
    SetOption(settings.optionsWord, common::kOptionAutoWrap, m_wrapCheck->isChecked());
}

// Checking blank-line removal unchecks auto-wrap, even without a main window. Both bits are then
// written, with the wrap bit taken from the now-cleared box.
void CMReply::OnBlankLinesCheck() {
    if (m_blankLinesCheck->isChecked())
        m_wrapCheck->setChecked(false);
    if (!MainAlive())
        return;
    SetOption(m_run->settings.optionsWord, common::kOptionRemoveBlankLines, m_blankLinesCheck->isChecked());
    StoreWrapSettings();
}

} // namespace compose
