// The compose window's controls: the tool bar, the header rows, the tool rows, the body views and
// the status line, each with its caption, tool tip and accessible name, placed by layouts in the
// window's row order.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "compose/ComposeIds.h"
#include "compose/EditCommands.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/ControlIds.h"
#include "resources/Icons.h"

namespace compose {

namespace {

// One tool bar entry: the command id sent to OnControlCommand, the icon resource name, the caption
// with its & key mark, the tip, and whether a separator follows the entry.
struct ToolCommand {
    int id;
    const char* icon;
    const char* caption;
    const char* tip; // empty: the caption without its key mark
    bool separatorAfter;
};

// The tool bar's entries in display order. CreateToolBar walks the table once, so reordering it
// reorders the bar, and each separator moves with the entry it follows. An entry with an empty tip
// shows its caption without the key mark, and the signature entries have their tip rebuilt from
// kSignatureTips.
const ToolCommand kToolCommands[] = {
    {kCmdSave, "draft-save", "保存する(&V)", "", false},
    {kCmdAttach, "compose-attach", "添付ファイルを指定する(&A)...",
     "添付ファイルを選択する、シフトキーを押しながらクリックするとフォルダごとの選択が可能", true},
    {kEditUndo, "compose-undo", "元に戻す(&U)", "元に戻す", false},
    {kEditCut, "compose-cut", "切り取り(&T)", "切り取り", false},
    {kEditCopy, "compose-copy", "コピー(&C)", "コピー", false},
    {kEditPaste, "compose-paste", "貼り付け(&P)", "貼り付け", false},
    {kEditClear, "delete", "削除(&D)", "削除", false},
    {kEditSelectAll, "compose-select-all", "全て選択(&A)", "全て選択", true},
    {kCmdToggleDetail, "compose-detail", "簡易/詳細の切り替え(&D)",
     "入力画面のモード（簡略/詳細）を切り替える", false},
    {kCmdToggleHtml, "html", "HTMLメール/ﾃｷｽﾄﾒｰﾙ切り替え(&X)",
     "入力画面のモード（HTML/テキスト）を切り替える", true},
    {kPasteSignature1, "web-signature1", "署名1を挿入する", "", false},
    {kPasteSignature2, "web-signature2", "署名2を挿入する", "", false},
    {kPasteSignature3, "web-signature3", "署名3を挿入する", "", true},
    {kCmdAddressList, "web-address-list", "宛先リストダイアログを表示(&L)...", "宛先リストから宛先を入力する",
     true},
    {kCmdHelp, "help", "ヘルプを表示する", "ヘルプファイルを表示する", false},
};

// Tip templates indexed by the offset from kPasteSignature1. %1 takes the stored signature name,
// or a placeholder when that name is empty.
const char* const kSignatureTips[] = {"カーソルの位置に署名１(%1)を挿入する",
                                      "カーソルの位置に署名２(%1)を挿入する",
                                      "カーソルの位置に署名３(%1)を挿入する"};

} // namespace

// Every control passes through here, so m_controls holds the id-to-widget lookup that Control(id)
// and SetShown rely on. A second registration under the same id replaces the entry. The object
// name is derived from the id, so id 12 becomes control12.
void CMReply::Register(int id, QWidget* widget) {
    m_controls[id] = widget;
    widget->setObjectName(QStringLiteral("control%1").arg(id));
}

// Builds a header or body field, with the name going to the CEditEdit constructor. A single-line
// field has wrapping and both scroll bars off and a height of one line. The window filters the
// field's events, so its event filter sees keys typed here.
CEditEdit* CMReply::AddEdit(int id, const QString& name, const QString& tip, bool singleLine) {
    auto* edit = new CEditEdit(name);
    edit->setToolTip(tip);
    if (singleLine) {
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->SetLineCount(1);
    }
    edit->installEventFilter(this);
    Register(id, edit);
    return edit;
}

// Clicks are forwarded to OnControlCommand with the button's id. The accessible name is the
// caption as AccessibleCaption reduces it, falling back to the tip when that comes out empty. With
// autoDefault off, the button does not become the default button when it takes focus.
QPushButton* CMReply::AddButton(int id, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption);
    const QString name = frame::AccessibleCaption(caption);
    button->setAccessibleName(name.isEmpty() ? tip : name);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] { OnControlCommand(id); });
    Register(id, button);
    return button;
}

// The caption doubles as the accessible name, so a label made with empty text, like the fixed
// address labels, starts with an empty name.
QLabel* CMReply::AddLabel(int id, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setAccessibleName(caption);
    Register(id, label);
    return label;
}

// Builds the fixed, non-movable tool bar from kToolCommands with 16-pixel icons. Stored signature
// names are loaded only while the main window is alive; otherwise loading is skipped and the set
// stays as constructed.
void CMReply::CreateToolBar() {
    m_toolBar = addToolBar(QStringLiteral("ツールバー"));
    m_toolBar->setObjectName(QStringLiteral("composeToolBar"));
    m_toolBar->setAccessibleName(QStringLiteral("ツールバー"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    common::CSignatureSet signatures;
    if (MainAlive())
        common::LoadSaveSignatures(common::SignatureMode::Load, signatures,
                                   common::MailRoot(m_run->dataFolder));
    for (const ToolCommand& command : kToolCommands) {
        const QString caption = QString::fromUtf8(command.caption);
        // A tip whose first character is the terminator counts as empty and is replaced by the
        // caption as AccessibleCaption reduces it.
        QString tip = *command.tip ? QString::fromUtf8(command.tip) : frame::AccessibleCaption(caption);
        // Offsets 0 to 2 index both the loaded names and kSignatureTips. For example,
        // kPasteSignature2 gives 1, so its tip becomes the second template filled with the second
        // name. For any other offset the entry keeps the tip from the line above.
        const int signature = command.id - kPasteSignature1;
        if (signature >= 0 && signature < 3) {
            const std::string& name = signatures.names[static_cast<size_t>(signature)];
            tip = QString::fromUtf8(kSignatureTips[signature])
                      .arg(name.empty() ? QStringLiteral("未定義") : QString::fromStdString(name));
        }
        // The action's data and object name both carry the command id, and m_actions keeps the
        // id-to-action lookup for later enabling or checking.
        QAction* action = m_toolBar->addAction(resources::Icon(command.icon), caption);
        action->setToolTip(tip);
        action->setData(command.id);
        action->setObjectName(QStringLiteral("command%1").arg(command.id));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnControlCommand(id); });
        // The button the tool bar made for the action is given the tip as its accessible name, so
        // a screen reader announces the same text as the tip, signature name included.
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setAccessibleName(tip);
        m_actions[command.id] = action;
        if (command.separatorAfter)
            m_toolBar->addSeparator();
    }
}

// Builds the client area in one column, top to bottom: the top row, the header grid, the tool row,
// the hidden HTML row and the body stack, then the status bar widgets. Each control is registered
// under its id so that later lookups and SetShown can reach it.
void CMReply::CreateControls() {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("composeClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(8, 6, 8, 2);
    column->setSpacing(3);

    // The top row: account and priority, and the two send buttons at its right end.
    auto* top = new QHBoxLayout;
    top->addWidget(AddLabel(kCtlAccountLabel, QStringLiteral("ﾒｰﾙｻｰﾊﾞｰ")));
    m_account = new QComboBox;
    m_account->setAccessibleName(QStringLiteral("ﾒｰﾙｻｰﾊﾞｰ"));
    m_account->setToolTip(QStringLiteral("送信メールサーバー（SMTP）を選択します"));
    m_account->setMinimumWidth(80);
    Register(kCtlAccount, m_account);
    // Stretch factor 1 gives spare width to the account combo; the stretch added after the
    // priority combo pushes the send buttons to the right end.
    top->addWidget(m_account, 1);
    m_priority = new QComboBox;
    m_priority->setAccessibleName(QStringLiteral("重要度"));
    m_priority->setFixedWidth(140);
    Register(kCtlPriority, m_priority);
    top->addWidget(m_priority);
    top->addStretch();
    m_sendLater =
        AddButton(kCtlSendLater, QStringLiteral("あとで送信(&R)"),
                  QStringLiteral("このメールを未送信フォルダにセーブしてこのダイアログを終了します"));
    m_sendNow =
        AddButton(kCtlSendNow, QStringLiteral("メール送信(&M)"), QStringLiteral("このメールを送信します"));
    m_sendLater->setMinimumWidth(115);
    m_sendNow->setMinimumWidth(120);
    top->addWidget(m_sendLater);
    top->addWidget(m_sendNow);
    column->addLayout(top);

    // The header rows: label or button, field, and the check button of the address rows.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(3);
    // Column 0 holds the labels and address buttons and has a minimum width so the fields line up.
    // Column 1 takes all spare width, and column 2 holds only the small check buttons.
    rows->setColumnMinimumWidth(0, 95);
    rows->setColumnStretch(1, 1);
    int row = 0;
    // Places one header row and advances the shared row counter. A widget added afterwards into
    // the row just placed must use row - 1.
    auto addRow = [&](QWidget* label, QWidget* field, QWidget* check) {
        rows->addWidget(label, row, 0, Qt::AlignTop);
        rows->addWidget(field, row, 1, Qt::AlignTop);
        if (check)
            rows->addWidget(check, row, 2, Qt::AlignTop);
        ++row;
    };
    // A narrow "..." button whose accessible name is overwritten with its tip, because the name
    // AddButton derives from a caption of dots says nothing.
    auto smallButton = [&](int id, const QString& tip) {
        QPushButton* button = AddButton(id, QStringLiteral("..."), tip);
        button->setAccessibleName(tip);
        button->setFixedWidth(30);
        return button;
    };
    m_from =
        AddEdit(kCtlFrom, QStringLiteral("差出人"),
                QStringLiteral("メールの差出人メールアドレス（自分のメールアドレス）を指定します"), true);
    addRow(AddLabel(kCtlFromLabel, QStringLiteral("差出人")), m_from, nullptr);
    m_to = AddEdit(
        kCtlTo, QStringLiteral("TO"),
        QStringLiteral("メールの送付先を指定します、複数ある場合はカンマかセミコロンで区切って指定します"),
        false);
    addRow(AddButton(kCtlToButton, QStringLiteral("&TO:..."),
                     QStringLiteral("宛先メールアドレスを宛先リストから入力します")),
           m_to, smallButton(kCtlToEdit, QStringLiteral("Toに指定されているメールアドレスを確認する")));
    // This label shares the TO field's grid cell, so the two overlap. It is registered under
    // kCtlFixedTo and starts with no text.
    rows->addWidget(AddLabel(kCtlFixedTo, QString()), row - 1, 1, Qt::AlignTop);
    m_cc = AddEdit(kCtlCc, QStringLiteral("CC"),
                   QStringLiteral("CCを指定します、複数ある場合はカンマで区切って指定します"), false);
    addRow(AddButton(kCtlCcButton, QStringLiteral("&CC:..."),
                     QStringLiteral("CCメールアドレスを宛先リストから入力します")),
           m_cc, smallButton(kCtlCcEdit, QStringLiteral("Ccに指定されているメールアドレスを確認する")));
    rows->addWidget(AddLabel(kCtlFixedCc, QString()), row - 1, 1, Qt::AlignTop);
    m_bcc = AddEdit(kCtlBcc, QStringLiteral("BCC"),
                    QStringLiteral("BCCを指定します、複数ある場合はカンマで区切って指定します"), false);
    addRow(AddButton(kCtlBccButton, QStringLiteral("&BCC:..."),
                     QStringLiteral("BCCメールアドレスを宛先リストから入力します")),
           m_bcc, smallButton(kCtlBccEdit, QStringLiteral("Bccに指定されているメールアドレスを確認する")));
    // An address field is one to three lines high; the caret scrolls it, a bar would not fit.
    for (CEditEdit* address : {m_to, m_cc, m_bcc}) {
        address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Only the height and the vertical bar are set here. The NoWrap and horizontal-bar
        // settings of a single-line field were not applied, so these fields still wrap long
        // address lists.
        address->SetLineCount(1);
    }
    // The attachment field is single-line like the sender, reply and subject fields, so long lists
    // scroll sideways rather than growing.
    m_attachments = AddEdit(kCtlAttachments, QStringLiteral("添付"),
                            QStringLiteral("添付ファイルを指定、確認します"), true);
    addRow(AddButton(
               kCtlAttachButton, QStringLiteral("添付(&A)..."),
               QStringLiteral(
                   "添付ファイルを選択する、シフトキーを押しながらクリックするとフォルダごとの選択が可能")),
           m_attachments, smallButton(kCtlAttachList, QStringLiteral("添付ファイルを確認する")));
    m_replyTo = AddEdit(kCtlReplyTo, QStringLiteral("返信ﾒｰﾙ"),
                        QStringLiteral("返信用メールアドレスを指定します"), true);
    addRow(AddLabel(kCtlReplyToLabel, QStringLiteral("返信ﾒｰﾙ")), m_replyTo, nullptr);
    m_subject = AddEdit(kCtlSubject, QStringLiteral("件名"),
                        QStringLiteral("メールの件名（Subject）を入力します"), true);
    addRow(AddLabel(kCtlSubjectLabel, QStringLiteral("件名")), m_subject, nullptr);
    column->addLayout(rows);

    // The tool rows: the external editor, the wrap box and the phone box.
    auto* tools = new QHBoxLayout;
    // Unlike the push buttons, the external editor button calls OnCommand directly rather than
    // OnControlCommand.
    m_editorButton = new QToolButton;
    m_editorButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_editorButton->setIcon(resources::Icon("draft-edit"));
    m_editorButton->setToolTip(QStringLiteral("外部エディターを起動します"));
    m_editorButton->setAccessibleName(QStringLiteral("外部エディターを起動します"));
    m_editorButton->setMinimumWidth(95);
    connect(m_editorButton, &QToolButton::clicked, this, [this] { OnCommand(kCtlExternalEditor); });
    Register(kCtlExternalEditor, m_editorButton);
    tools->addWidget(m_editorButton);
    // The check box and the width spin box share one container, so m_wrapRow shows or hides the
    // pair together. The phone pair below is grouped the same way under m_phoneRow.
    auto* wrapBox = new QWidget;
    auto* wrap = new QHBoxLayout(wrapBox);
    wrap->setContentsMargins(0, 0, 0, 0);
    m_wrapCheck = new QCheckBox(QStringLiteral("自動改行"));
    m_wrapCheck->setAccessibleName(QStringLiteral("自動改行"));
    m_wrapCheck->setToolTip(QStringLiteral("自動改行の有効/無効を切り替えます"));
    Register(kCtlWrapCheck, m_wrapCheck);
    m_wrapWidth = new QSpinBox;
    // The wrap width counts half-width characters and is limited to 10 to 200.
    m_wrapWidth->setRange(10, 200);
    m_wrapWidth->setAccessibleName(QStringLiteral("自動改行の文字数(半角)"));
    m_wrapWidth->setToolTip(QStringLiteral("自動改行の文字数(半角)"));
    Register(kCtlWrapWidth, m_wrapWidth);
    wrap->addWidget(m_wrapCheck);
    wrap->addWidget(m_wrapWidth);
    m_wrapRow = wrapBox;
    wrapBox->setObjectName(QStringLiteral("wrapRow"));
    tools->addWidget(wrapBox);
    auto* phoneBox = new QWidget;
    auto* phone = new QHBoxLayout(phoneBox);
    phone->setContentsMargins(0, 0, 0, 0);
    m_blankLinesCheck = new QCheckBox(QStringLiteral("改行抜き送信"));
    m_blankLinesCheck->setAccessibleName(QStringLiteral("改行抜き送信"));
    m_blankLinesCheck->setToolTip(QStringLiteral("改行抜き送信の有無を切り替えます"));
    Register(kCtlBlankLinesCheck, m_blankLinesCheck);
    phone->addWidget(m_blankLinesCheck);
    phone->addWidget(AddButton(kCtlPhonePreview, QStringLiteral("携帯プレビュー..."),
                               QStringLiteral("携帯電話の受信プレビューを表示します")));
    m_phoneRow = phoneBox;
    phoneBox->setObjectName(QStringLiteral("phoneRow"));
    tools->addWidget(phoneBox);
    tools->addStretch();
    column->addLayout(tools);
    // The boxes' effects follow their state, however it changes (a click, Space, a screen reader's
    // Toggle); not while the window sets them from the settings.
    connect(m_wrapCheck, &QCheckBox::toggled, this, [this] {
        // m_starting is read when the signal fires, not when it is connected, so values set while
        // it is true reach none of these handlers.
        if (!m_starting)
            OnCommand(kCtlWrapCheck);
    });
    connect(m_blankLinesCheck, &QCheckBox::toggled, this, [this] {
        if (!m_starting)
            OnCommand(kCtlBlankLinesCheck);
    });
    connect(m_wrapWidth, &QSpinBox::valueChanged, this, [this] {
        if (!m_starting)
            OnCommand(kCtlWrapWidth);
    });

    // The HTML row (view tabs and formatting, shown while the body is edited as HTML).
    m_htmlRow = CreateHtmlRow();
    column->addWidget(m_htmlRow);
    // Pages are added in this order: the text body, the phone body, then the two HTML views from
    // CreateHtmlViews. Switching elsewhere uses setCurrentWidget, so the order matters only for
    // which page shows first.
    m_bodyStack = new QStackedWidget;
    m_body = AddEdit(kCtlBody, QStringLiteral("本文"), QStringLiteral("メール本文を入力します"), false);
    // In the body, Tab inserts a tab character instead of moving focus. The body's
    // signatureRequested signal is routed to OnCommand further down.
    m_body->SetTabInserts(true);
    m_body->SetSignaturesEnabled(true);
    // The phone body is read-only and created directly rather than through AddEdit, so it gets no
    // tool tip and the window does not filter its events.
    m_phoneBody = new CEditEdit(QStringLiteral("携帯電話での本文"));
    m_phoneBody->setReadOnly(true);
    Register(kCtlPhoneBody, m_phoneBody);
    for (CEditEdit* view : {m_body, m_phoneBody})
        view->document()->setDocumentMargin(3);
    m_bodyStack->addWidget(m_body);
    m_bodyStack->addWidget(m_phoneBody);
    CreateHtmlViews();
    // Stretch 1 gives the body stack all spare height in the column.
    column->addWidget(m_bodyStack, 1);
    connect(m_body, &CEditEdit::signatureRequested, this, [this](int command) { OnCommand(command); });
    setCentralWidget(central);

    // The status line, the clock, the insert-mode and font buttons and the window's image.
    m_status = new QLabel;
    m_status->setAccessibleName(QStringLiteral("ステータス"));
    Register(kCtlStatus, m_status);
    m_clock = new QLabel;
    m_clock->setAccessibleName(QStringLiteral("時計"));
    m_clock->setMinimumWidth(120);
    Register(kCtlClock, m_clock);
    statusBar()->setAccessibleName(QStringLiteral("ステータスバー"));
    // The status label stretches across the bar. The clock and the buttons are permanent widgets,
    // so they stay at the right end in the order they are added.
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_clock);
    // The status bar's small buttons, in their order on the bar.
    struct SmallTool {
        int id;
        const char* icon;
        const char* tip;
    } const smallTools[] = {
        {kCtlInsertMode, "draft-insert-mode", "編集時の挿入モードと上書きモードを切り替える"},
        {kCtlFontLarger, "font-larger", "本文の文字を大きくする"},
        {kCtlFontSmaller, "font-smaller", "本文の文字を小さくする"},
    };
    for (const SmallTool& tool : smallTools) {
        auto* button = new QToolButton;
        button->setIcon(resources::Icon(tool.icon));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(tool.tip));
        button->setAccessibleName(QString::fromUtf8(tool.tip));
        const int id = tool.id;
        if (id == kCtlInsertMode) {
            // Pressed in overwrite mode. The mode follows the button's state however it changes,
            // so a screen reader's Toggle switches it as a click does.
            button->setCheckable(true);
            // The button is checked in overwrite mode, and the mode is changed only when it
            // disagrees with the button. For example, checking the button (overwrite true) while
            // GetInsertMode() is true calls SetInsertMode(false); a toggle that already matches
            // the mode does nothing.
            connect(button, &QToolButton::toggled, this, [this](bool overwrite) {
                if (m_body->GetInsertMode() == overwrite)
                    m_body->SetInsertMode(!overwrite);
            });
        } else {
            connect(button, &QToolButton::clicked, this, [this, id] { OnControlCommand(id); });
        }
        Register(tool.id, button);
        statusBar()->addPermanentWidget(button);
    }
    // The image label is registered with no picture set here; it is reached later through
    // kCtlIcon.
    auto* icon = new QLabel;
    icon->setAccessibleName(QStringLiteral("メールの種類"));
    Register(kCtlIcon, icon);
    statusBar()->addPermanentWidget(icon);
}

// An id without a registered control, for which Control returns null, is ignored.
void CMReply::SetShown(int id, bool shown) {
    if (QWidget* widget = Control(id))
        widget->setVisible(shown);
}

} // namespace compose
