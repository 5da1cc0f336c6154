/*
 * Builds every widget of the compose window and keeps a map from control id to widget, which the
 * controllers use through Control, FieldText, SetShown and FocusedControl. The constructor lays
 * the client area out top to bottom: account and send row, header rows, tool rows, HTML row, and
 * the body stack, with the status line in the main window's status bar. Each button reports its
 * click by calling the command function with its control id, so the window decides what a click
 * does. Editing fields made through AddEdit all get the shared key filter. The public widget
 * pointers are set during construction, and m_fields is filled last, once all of them exist.
 */
#include "compose/widgets/ComposeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "compose/ComposeHtmlIds.h"
#include "compose/ComposeIds.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/ComposeHtmlDrawing.h"
#include "frame/widgets/AccessibleNames.h"
#include "resources/Icons.h"

namespace compose {

namespace {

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

struct SmallTool {
    int id;
    const char* icon;
    const char* tip;
};

const SmallTool kSmallTools[] = {
    {kCtlInsertMode, "draft-insert-mode", "編集時の挿入モードと上書きモードを切り替える"},
    {kCtlFontLarger, "font-larger", "本文の文字を大きくする"},
    {kCtlFontSmaller, "font-smaller", "本文の文字を小さくする"},
};

} // namespace

// The command function is stored and called on every button click, so it must stay callable for
// the window's whole life.
ComposeControls::ComposeControls(QMainWindow& window, QObject& keyFilter, std::function<void(int id)> command)
    : m_window(window), m_keyFilter(keyFilter), m_command(std::move(command)) {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("composeClient"));
    auto* column = new QVBoxLayout(central);
    // Left, top, right and bottom margins of 8, 6, 8 and 2 pixels; the controls sit 3 pixels
    // apart.
    column->setContentsMargins(8, 6, 8, 2);
    column->setSpacing(3);

    // The top row: account and priority, and the two send buttons at its right end.
    auto* top = new QHBoxLayout;
    top->addWidget(AddLabel(kCtlAccountLabel, QStringLiteral("ﾒｰﾙｻｰﾊﾞｰ")));
    account = new QComboBox;
    account->setAccessibleName(QStringLiteral("ﾒｰﾙｻｰﾊﾞｰ"));
    account->setToolTip(QStringLiteral("送信メールサーバー（SMTP）を選択します"));
    account->setMinimumWidth(80);
    Register(kCtlAccount, account);
    // The account combo takes the row's spare width (stretch 1), and the priority combo keeps a
    // fixed 140 pixels.
    top->addWidget(account, 1);
    priority = new QComboBox;
    priority->setAccessibleName(QStringLiteral("重要度"));
    priority->setFixedWidth(140);
    Register(kCtlPriority, priority);
    top->addWidget(priority);
    // The stretch pushes the two send buttons to the right end of the row.
    top->addStretch();
    sendLater = AddButton(kCtlSendLater, QStringLiteral("あとで送信(&R)"),
                          QStringLiteral("このメールを未送信フォルダにセーブしてこのダイアログを終了します"));
    sendNow =
        AddButton(kCtlSendNow, QStringLiteral("メール送信(&M)"), QStringLiteral("このメールを送信します"));
    sendLater->setMinimumWidth(115);
    sendNow->setMinimumWidth(120);
    top->addWidget(sendLater);
    top->addWidget(sendNow);
    column->addLayout(top);

    column->addLayout(MakeHeaderRows());
    column->addLayout(MakeToolRows());
    // The HTML row (view tabs and formatting, shown while the body is edited as HTML).
    htmlRow = MakeHtmlRow();
    column->addWidget(htmlRow);
    MakeBodyViews();
    // The body stack takes all the height the rows above leave over (stretch 1).
    column->addWidget(bodyStack, 1);
    m_window.setCentralWidget(central);
    MakeStatusLine();
    // The list is filled after every builder has run; before that the field pointers are still
    // null.
    m_fields = {from, to, cc, bcc, attachments, replyTo, subject, body};
}

// A null widget removes the id from the map instead of storing null. Registering an id again
// replaces the earlier widget.
void ComposeControls::Register(int controlId, QWidget* widget) {
    if (!widget) {
        m_controls.erase(controlId);
        return;
    }
    m_controls[controlId] = widget;
    // The object name is built from the id, so id 1030 becomes "control1030".
    widget->setObjectName(QStringLiteral("control%1").arg(controlId));
}

CEditEdit* ComposeControls::AddEdit(int id, const QString& name, const QString& tip, bool singleLine) {
    auto* edit = new CEditEdit(name);
    edit->setToolTip(tip);
    // A single-line field neither wraps nor shows scroll bars and is one line high. Multi-line
    // fields keep wrapping on.
    if (singleLine) {
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->SetLineCount(1);
    }
    // The shared key filter sees key events of every field made here. The phone body is not made
    // here and does not get it.
    edit->installEventFilter(&m_keyFilter);
    Register(id, edit);
    return edit;
}

QPushButton* ComposeControls::AddButton(int id, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption);
    // The accessible name comes from the caption through AccessibleCaption. When that yields
    // nothing, the tooltip is used instead.
    const QString name = frame::AccessibleCaption(caption);
    button->setAccessibleName(name.isEmpty() ? tip : name);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    // The connection's context is the main window, so clicks stop reaching the command function
    // once that window is destroyed.
    QObject::connect(button, &QPushButton::clicked, &m_window, [this, id] { m_command(id); });
    Register(id, button);
    return button;
}

QLabel* ComposeControls::AddLabel(int id, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setAccessibleName(caption);
    Register(id, label);
    return label;
}

// The header rows: label or button, field, and the check button of the address rows.
QLayout* ComposeControls::MakeHeaderRows() {
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(3);
    // Column 0 holds the labels and buttons at least 95 pixels wide. Column 1, the fields, takes
    // the spare width.
    rows->setColumnMinimumWidth(0, 95);
    rows->setColumnStretch(1, 1);
    int row = 0;
    // Each call fills one grid row and moves `row` on, so code right after a call refers to the
    // row just filled as row - 1.
    auto addRow = [&](QWidget* label, QWidget* field, QWidget* check) {
        rows->addWidget(label, row, 0, Qt::AlignTop);
        rows->addWidget(field, row, 1, Qt::AlignTop);
        if (check)
            rows->addWidget(check, row, 2, Qt::AlignTop);
        ++row;
    };
    // A "..." check button is 30 pixels wide and is named for screen readers by its tooltip, since
    // "..." alone says nothing.
    auto smallButton = [&](int id, const QString& tip) {
        QPushButton* button = AddButton(id, QStringLiteral("..."), tip);
        button->setAccessibleName(tip);
        button->setFixedWidth(30);
        return button;
    };
    from = AddEdit(kCtlFrom, QStringLiteral("差出人"),
                   QStringLiteral("メールの差出人メールアドレス（自分のメールアドレス）を指定します"), true);
    addRow(AddLabel(kCtlFromLabel, QStringLiteral("差出人")), from, nullptr);
    to = AddEdit(
        kCtlTo, QStringLiteral("TO"),
        QStringLiteral("メールの送付先を指定します、複数ある場合はカンマかセミコロンで区切って指定します"),
        false);
    addRow(AddButton(kCtlToButton, QStringLiteral("&TO:..."),
                     QStringLiteral("宛先メールアドレスを宛先リストから入力します")),
           to, smallButton(kCtlToEdit, QStringLiteral("Toに指定されているメールアドレスを確認する")));
    // The fixed-To label is placed in the same cell as the To field (row - 1, column 1), over it
    // in the grid.
    rows->addWidget(AddLabel(kCtlFixedTo, QString()), row - 1, 1, Qt::AlignTop);
    cc = AddEdit(kCtlCc, QStringLiteral("CC"),
                 QStringLiteral("CCを指定します、複数ある場合はカンマで区切って指定します"), false);
    addRow(AddButton(kCtlCcButton, QStringLiteral("&CC:..."),
                     QStringLiteral("CCメールアドレスを宛先リストから入力します")),
           cc, smallButton(kCtlCcEdit, QStringLiteral("Ccに指定されているメールアドレスを確認する")));
    rows->addWidget(AddLabel(kCtlFixedCc, QString()), row - 1, 1, Qt::AlignTop);
    bcc = AddEdit(kCtlBcc, QStringLiteral("BCC"),
                  QStringLiteral("BCCを指定します、複数ある場合はカンマで区切って指定します"), false);
    addRow(AddButton(kCtlBccButton, QStringLiteral("&BCC:..."),
                     QStringLiteral("BCCメールアドレスを宛先リストから入力します")),
           bcc, smallButton(kCtlBccEdit, QStringLiteral("Bccに指定されているメールアドレスを確認する")));
    // An address field is one to three lines high; the caret scrolls it, a bar would not fit.
    for (CEditEdit* address : {to, cc, bcc}) {
        address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        address->SetLineCount(1);
    }
    attachments = AddEdit(kCtlAttachments, QStringLiteral("添付"),
                          QStringLiteral("添付ファイルを指定、確認します"), true);
    addRow(AddButton(
               kCtlAttachButton, QStringLiteral("添付(&A)..."),
               QStringLiteral(
                   "添付ファイルを選択する、シフトキーを押しながらクリックするとフォルダごとの選択が可能")),
           attachments, smallButton(kCtlAttachList, QStringLiteral("添付ファイルを確認する")));
    replyTo = AddEdit(kCtlReplyTo, QStringLiteral("返信ﾒｰﾙ"),
                      QStringLiteral("返信用メールアドレスを指定します"), true);
    addRow(AddLabel(kCtlReplyToLabel, QStringLiteral("返信ﾒｰﾙ")), replyTo, nullptr);
    subject = AddEdit(kCtlSubject, QStringLiteral("件名"),
                      QStringLiteral("メールの件名（Subject）を入力します"), true);
    addRow(AddLabel(kCtlSubjectLabel, QStringLiteral("件名")), subject, nullptr);
    return rows;
}

// The tool rows: the external editor, the wrap box and the phone box.
QLayout* ComposeControls::MakeToolRows() {
    auto* tools = new QHBoxLayout;
    editorButton = new QToolButton;
    // The icon is drawn with its text beside it, and the button is at least 95 pixels wide.
    editorButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    editorButton->setIcon(resources::Icon("draft-edit"));
    editorButton->setToolTip(QStringLiteral("外部エディターを起動します"));
    editorButton->setAccessibleName(QStringLiteral("外部エディターを起動します"));
    editorButton->setMinimumWidth(95);
    QObject::connect(editorButton, &QToolButton::clicked, &m_window,
                     [this] { m_command(kCtlExternalEditor); });
    Register(kCtlExternalEditor, editorButton);
    tools->addWidget(editorButton);
    // The check box and its spin box sit inside one widget, so the whole wrap row can be shown or
    // hidden through wrapRow.
    auto* wrapBox = new QWidget;
    auto* wrap = new QHBoxLayout(wrapBox);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrapCheck = new QCheckBox(QStringLiteral("自動改行"));
    wrapCheck->setAccessibleName(QStringLiteral("自動改行"));
    wrapCheck->setToolTip(QStringLiteral("自動改行の有効/無効を切り替えます"));
    Register(kCtlWrapCheck, wrapCheck);
    wrapWidth = new QSpinBox;
    // The wrap width can be set from 10 to 200.
    wrapWidth->setRange(10, 200);
    wrapWidth->setAccessibleName(QStringLiteral("自動改行の文字数(半角)"));
    wrapWidth->setToolTip(QStringLiteral("自動改行の文字数(半角)"));
    Register(kCtlWrapWidth, wrapWidth);
    wrap->addWidget(wrapCheck);
    wrap->addWidget(wrapWidth);
    wrapRow = wrapBox;
    wrapBox->setObjectName(QStringLiteral("wrapRow"));
    tools->addWidget(wrapBox);
    // The phone row is wrapped the same way, so phoneRow shows or hides the check box and the
    // preview button together.
    auto* phoneBox = new QWidget;
    auto* phone = new QHBoxLayout(phoneBox);
    phone->setContentsMargins(0, 0, 0, 0);
    blankLinesCheck = new QCheckBox(QStringLiteral("改行抜き送信"));
    blankLinesCheck->setAccessibleName(QStringLiteral("改行抜き送信"));
    blankLinesCheck->setToolTip(QStringLiteral("改行抜き送信の有無を切り替えます"));
    Register(kCtlBlankLinesCheck, blankLinesCheck);
    phone->addWidget(blankLinesCheck);
    phone->addWidget(AddButton(kCtlPhonePreview, QStringLiteral("携帯プレビュー..."),
                               QStringLiteral("携帯電話の受信プレビューを表示します")));
    phoneRow = phoneBox;
    phoneBox->setObjectName(QStringLiteral("phoneRow"));
    tools->addWidget(phoneBox);
    tools->addStretch();
    return tools;
}

QWidget* ComposeControls::MakeHtmlRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("htmlRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    htmlTabs = new QTabBar;
    htmlTabs->addTab(QStringLiteral("ページ編集"));
    htmlTabs->addTab(QStringLiteral("HTMLソース"));
    htmlTabs->addTab(QStringLiteral("プレビュー"));
    htmlTabs->setAccessibleName(QStringLiteral("HTML編集"));
    htmlTabs->setDrawBase(false);
    // All three tabs stay in sight: the row gives the tool buttons less room before the tabs.
    htmlTabs->setUsesScrollButtons(false);
    // The minimum width is read from the size hint after all three tabs exist, so the tabs are
    // never squeezed below their natural width.
    htmlTabs->setMinimumWidth(htmlTabs->sizeHint().width());
    Register(kCtlHtmlTabs, htmlTabs);
    line->addWidget(htmlTabs);
    line->addSpacing(12);
    const auto addButton = [&](int id, const QString& tip) {
        auto* button = new QToolButton;
        button->setIcon(HtmlFormatIcon(id));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(22, 22);
        button->setAutoRaise(true);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        // Format buttons report their command id through the same command function as the other
        // buttons.
        QObject::connect(button, &QToolButton::clicked, &m_window, [this, id] { m_command(id); });
        Register(id, button);
        line->addWidget(button);
        return button;
    };
    addButton(kCmdHtmlDefaults, QStringLiteral("HTMLメールの初期値"));
    htmlFont = new QComboBox;
    htmlFont->setAccessibleName(QStringLiteral("フォント"));
    htmlFont->setToolTip(QStringLiteral("フォント"));
    htmlFont->setFixedWidth(118);
    htmlFont->view()->setMinimumWidth(220);
    // Families that can show Japanese text; vertical-writing faces ("@") are left out.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        // Family names beginning with "@" are skipped.
        if (!family.startsWith(u'@'))
            htmlFont->addItem(family);
    }
    // The combo starts with nothing selected instead of the first family.
    htmlFont->setCurrentIndex(-1);
    Register(kCtlHtmlFont, htmlFont);
    line->addWidget(htmlFont);
    // formatControls starts with the font combo, and each format button is appended after it in
    // kFormatButtons order.
    formatControls = {htmlFont};
    // `previous` starts at 0, so no gap is added before the first button.
    int previous = 0;
    for (const FormatButton& button : kFormatButtons) {
        // Small gaps part the groups: size, style, colour, alignment, insertions.
        if (button.id == kCmdHtmlBold || button.id == kCmdHtmlAlignLeft || button.id == kCmdHtmlImage ||
            previous == kCmdHtmlUnderline)
            line->addSpacing(5);
        formatControls.push_back(addButton(button.id, QString::fromUtf8(button.tip)));
        previous = button.id;
    }
    line->addStretch();
    // The row starts hidden.
    row->setVisible(false);
    return row;
}

void ComposeControls::MakeBodyViews() {
    bodyStack = new QStackedWidget;
    // The body uses the key filter like the header fields, lets Tab insert a character, and has
    // signatures turned on.
    body = AddEdit(kCtlBody, QStringLiteral("本文"), QStringLiteral("メール本文を入力します"), false);
    body->SetTabInserts(true);
    body->SetSignaturesEnabled(true);
    phoneBody = new CEditEdit(QStringLiteral("携帯電話での本文"));
    // The phone body is read-only.
    phoneBody->setReadOnly(true);
    Register(kCtlPhoneBody, phoneBody);
    for (CEditEdit* view : {body, phoneBody})
        view->document()->setDocumentMargin(3);
    // The stack's page order is fixed: body 0, phone body 1, HTML editor 2, HTML preview 3.
    bodyStack->addWidget(body);
    bodyStack->addWidget(phoneBody);
    htmlEditor = new CHtmlEditCtrl2;
    htmlEditor->setAccessibleName(QStringLiteral("ページ編集"));
    Register(kCtlHtmlEditor, htmlEditor);
    htmlPreview = new CHtmlEditCtrl2;
    htmlPreview->setAccessibleName(QStringLiteral("プレビュー"));
    Register(kCtlHtmlPreview, htmlPreview);
    bodyStack->addWidget(htmlEditor);
    bodyStack->addWidget(htmlPreview);
}

// The status line, the clock, the insert-mode and font buttons and the window's image.
void ComposeControls::MakeStatusLine() {
    QStatusBar* line = m_window.statusBar();
    status = new QLabel;
    status->setAccessibleName(QStringLiteral("ステータス"));
    Register(kCtlStatus, status);
    clock = new QLabel;
    clock->setAccessibleName(QStringLiteral("時計"));
    clock->setMinimumWidth(120);
    Register(kCtlClock, clock);
    line->setAccessibleName(QStringLiteral("ステータスバー"));
    // The status label is an ordinary status-bar widget with stretch 1. The clock and the tools
    // after it are permanent widgets at the right end.
    line->addWidget(status, 1);
    line->addPermanentWidget(clock);
    for (const SmallTool& tool : kSmallTools) {
        auto* button = new QToolButton;
        button->setIcon(resources::Icon(tool.icon));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(tool.tip));
        button->setAccessibleName(QString::fromUtf8(tool.tip));
        const int id = tool.id;
        if (id == kCtlInsertMode) {
            // Pressed in overwrite mode; the body's mode follows the button's state (see the
            // tools' controller).
            button->setCheckable(true);
            insertMode = button;
        } else {
            QObject::connect(button, &QToolButton::clicked, &m_window, [this, id] { m_command(id); });
        }
        Register(tool.id, button);
        line->addPermanentWidget(button);
    }
    auto* icon = new QLabel;
    icon->setAccessibleName(QStringLiteral("メールの種類"));
    Register(kCtlIcon, icon);
    // The icon label is the last permanent widget, so it sits at the far right.
    line->addPermanentWidget(icon);
}

QWidget* ComposeControls::Control(int controlId) const {
    const auto found = m_controls.find(controlId);
    // An id that was never registered, or was registered with null, gives null.
    return found == m_controls.end() ? nullptr : found->second;
}

QString ComposeControls::FieldText(int controlId) const {
    // Text edits return their plain text with each line break as CRLF, so "a\nb" becomes "a\r\nb".
    // Labels return their text unchanged, and any other control or unknown id returns an empty
    // string.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Control(controlId)))
        return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (auto* label = qobject_cast<QLabel*>(Control(controlId)))
        return label->text();
    return {};
}

int ComposeControls::FocusedControl() const {
    QWidget* focus = m_window.focusWidget();
    // The map is searched for the main window's focus widget. When no registered control has the
    // focus, the result is 0.
    for (const auto& [id, widget] : m_controls) {
        if (widget == focus)
            return id;
    }
    return 0;
}

void ComposeControls::SetShown(int controlId, bool shown) {
    // An unknown id is ignored.
    if (QWidget* widget = Control(controlId))
        widget->setVisible(shown);
}

int ComposeControls::AccountSlot() const {
    // The account slot is the selected item's data, not its row. With no selection the result is
    // -1.
    return account->currentIndex() < 0 ? -1 : account->currentData().toInt();
}

int ComposeControls::PriorityIndex() const {
    // The priority is the combo's row, and -1 when none is selected.
    return priority->currentIndex();
}

} // namespace compose
