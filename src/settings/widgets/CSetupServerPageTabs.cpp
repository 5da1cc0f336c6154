// The six tabs of the mail-server page: their controls and layout.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"
#include "settings/widgets/CSetupServerPage.h"
#include "settings/widgets/PageControls.h"

namespace settings {

using frame::AccessibleCaption;

namespace {

// Turns a UTF-8 literal into a QString. The captions here are Japanese text, including half-width
// katakana, and must be read as UTF-8 rather than Latin-1.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Creates an edit parented to the tab or group, so Qt deletes it with that widget. It shows no
// caption of its own: the visible caption comes from a separate MakeLabel call that passes the
// same text.
QLineEdit* MakeEdit(const QString& caption, const char* id, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setAccessibleName(AccessibleCaption(caption));
    return edit;
}

// The QIntValidator is parented to the edit, so it goes away with it. It limits typing to whole
// numbers from 0 to 65535, but the field can still be left empty.
QLineEdit* MakePortEdit(const QString& caption, const char* id, QWidget* parent) {
    QLineEdit* edit = MakeEdit(caption, id, parent);
    edit->setValidator(new QIntValidator(0, 65535, edit));
    return edit;
}

// With a buddy, the label's &-mnemonic moves focus to that edit. Labels made without one, such as
// notes and the From and Reply-To lines, only display text.
QLabel* MakeLabel(const QString& caption, const char* id, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(id));
    label->setAccessibleName(AccessibleCaption(caption));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// Each call appends one page, so the tabs appear in the order the Build functions are called.
QWidget* AddTab(QTabWidget* tabs, const char* caption) {
    auto* page = new QWidget(tabs);
    tabs->addTab(page, Text(caption));
    return page;
}

} // namespace

// Four identity edits, each in a form row with a buddy label of the same caption. Below them sit
// two caption-less labels whose text is set from outside this tab.
void CSetupServerPage::BuildMailTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "ﾒｰﾙ");
    auto* form = new QFormLayout(tab);
    m_ident = MakeEdit(Text("識別名"), "edit1029", tab);
    m_senderName = MakeEdit(Text("名前(&E)"), "edit1028", tab);
    m_senderAddress = MakeEdit(Text("ﾒｰﾙ(&L)"), "edit1025", tab);
    m_replyAddress = MakeEdit(Text("返信ﾒｰﾙ(&R)"), "edit20001", tab);
    form->addRow(MakeLabel(Text("識別名"), "text1029", tab, m_ident), m_ident);
    form->addRow(MakeLabel(Text("名前(&E)"), "text1028", tab, m_senderName), m_senderName);
    form->addRow(MakeLabel(Text("ﾒｰﾙ(&L)"), "text1025", tab, m_senderAddress), m_senderAddress);
    form->addRow(MakeLabel(Text("返信ﾒｰﾙ(&R)"), "text20001", tab, m_replyAddress), m_replyAddress);
    // These labels start with no caption, so their accessible names are set directly after
    // MakeLabel, replacing whatever it set.
    m_fromLine = MakeLabel(QString(), "text1255", tab);
    m_fromLine->setAccessibleName(QStringLiteral("From"));
    m_replyLine = MakeLabel(QString(), "text1257", tab);
    m_replyLine->setAccessibleName(QStringLiteral("Reply-To"));
    form->addRow(m_fromLine);
    form->addRow(m_replyLine);
}

// The tab has the server, account, password and port form at the top, then a group for deleting
// mail from the server.
void CSetupServerPage::BuildReceiveTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "受信ｻｰﾊﾞｰ");
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    m_popServer = MakeEdit(Text("ｻｰﾊﾞｰ名(&P)"), "edit1064", tab);
    m_popAccount = MakeEdit(Text("ｱｶｳﾝﾄ(&A)"), "edit1062", tab);
    m_popPassword = MakeEdit(Text("ﾊﾟｽﾜｰﾄﾞ(&W)"), "edit1063", tab);
    m_popPassword->setEchoMode(QLineEdit::Password);
    m_popPort = MakePortEdit(Text("ﾎﾟｰﾄ番号(&O)"), "edit1215", tab);
    form->addRow(MakeLabel(Text("ｻｰﾊﾞｰ名(&P)"), "text1064", tab, m_popServer), m_popServer);
    form->addRow(MakeLabel(Text("ｱｶｳﾝﾄ(&A)"), "text1062", tab, m_popAccount), m_popAccount);
    form->addRow(MakeLabel(Text("ﾊﾟｽﾜｰﾄﾞ(&W)"), "text1063", tab, m_popPassword), m_popPassword);
    form->addRow(MakeLabel(Text("ﾎﾟｰﾄ番号(&O)"), "text1215", tab, m_popPort), m_popPort);
    layout->addLayout(form);

    auto* group = new QGroupBox(Text("ｻｰﾊﾞｰからの削除"), tab);
    group->setAccessibleName(group->title());
    auto* groupLayout = new QGridLayout(group);
    m_deleteReceived = MakeRadioButton(Text("受信したら削除する(&D)"), "radio1271", group);
    m_keepReceived = MakeRadioButton(Text("受信時に削除しない(&G)"), "radio1072", group);
    // The button group makes the two radio buttons exclusive of each other. It is parented to the
    // page, so it lives as long as the page does.
    auto* deletion = new QButtonGroup(this);
    deletion->addButton(m_deleteReceived);
    deletion->addButton(m_keepReceived);
    m_keepDays = MakeCheckBox(Text("ｻｰﾊﾞｰに置く日数を指定(&K)"), "check1073", group);
    m_days = new QSpinBox(group);
    m_days->setObjectName(QStringLiteral("edit1023"));
    m_days->setAccessibleName(Text("日数"));
    // QSpinBox clamps any value set or typed to 1..10. For example, a stored 30 would be shown as
    // 10.
    m_days->setRange(1, 10);
    m_daysBefore = MakeLabel(Text("受信日から"), "text1272", group, m_days);
    m_daysAfter = MakeLabel(Text("日後に削除"), "text1273", group);
    m_deleteWithTrash = MakeCheckBox(Text("ごみ箱から削除したらサーバーからも削除"), "check1279", group);
    // The radio buttons and the trash checkbox span all five columns. Row 2 lays the days sentence
    // across columns 0–3, and column 4 takes the stretch.
    groupLayout->addWidget(m_deleteReceived, 0, 0, 1, 5);
    groupLayout->addWidget(m_keepReceived, 1, 0, 1, 5);
    groupLayout->addWidget(m_keepDays, 2, 0);
    groupLayout->addWidget(m_daysBefore, 2, 1);
    groupLayout->addWidget(m_days, 2, 2);
    groupLayout->addWidget(m_daysAfter, 2, 3);
    groupLayout->addWidget(m_deleteWithTrash, 3, 0, 1, 5);
    // The days sentence reads as one phrase: the spare width goes after it.
    groupLayout->setColumnStretch(4, 1);
    layout->addWidget(group);
    layout->addStretch(1);

    // The casts give the initializer list one element type across QRadioButton and QCheckBox. In
    // an exclusive pair, one click toggles both buttons, so UpdateEnabling can run twice per
    // click.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_deleteReceived), static_cast<QAbstractButton*>(m_keepReceived),
          static_cast<QAbstractButton*>(m_keepDays)})
        connect(button, &QAbstractButton::toggled, this, &CSetupServerPage::UpdateEnabling);
}

// The server and port form comes first, then the authentication checkbox, then a group holding the
// two authentication kinds and their fields.
void CSetupServerPage::BuildSendTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "送信ｻｰﾊﾞｰ");
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    m_smtpServer = MakeEdit(Text("ｻｰﾊﾞｰ名(&T)"), "edit1065", tab);
    m_smtpPort = MakePortEdit(Text("ﾎﾟｰﾄ番号(&F)"), "edit1216", tab);
    form->addRow(MakeLabel(Text("ｻｰﾊﾞｰ名(&T)"), "text1065", tab, m_smtpServer), m_smtpServer);
    form->addRow(MakeLabel(Text("ﾎﾟｰﾄ番号(&F)"), "text1216", tab, m_smtpPort), m_smtpPort);
    layout->addLayout(form);
    m_needsAuth = MakeCheckBox(Text("このサーバーは認証が必要(&H)"), "check1250", tab);
    layout->addWidget(m_needsAuth);

    auto* group = new QGroupBox(Text("ﾒｰﾙ送信の認証設定"), tab);
    group->setObjectName(QStringLiteral("group1252"));
    group->setAccessibleName(group->title());
    // The group is kept as a member so it can be reached as a whole; disabling a QGroupBox also
    // disables its children.
    m_authGroup = group;
    auto* grid = new QGridLayout(group);
    m_popBeforeSmtp = MakeRadioButton(Text("Pop Before SMTP(&Q)"), "radio1253", group);
    m_smtpLogin = MakeRadioButton(Text("SMTP認証(&M)"), "radio1254", group);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_popBeforeSmtp);
    kinds->addButton(m_smtpLogin);
    // The caption contains a newline, so the checkbox text wraps onto two lines.
    m_useReceiveServer = MakeCheckBox(Text("受信メールサーバーの\n設定を使用する(&B)"), "check1249", group);
    m_authServer = MakeEdit(Text("ｻｰﾊﾞｰ名(&I)"), "edit1069", group);
    m_authPort = MakePortEdit(Text("ﾎﾟｰﾄ番号(&Y)"), "edit1217", group);
    m_authAccount = MakeEdit(Text("ｱｶｳﾝﾄ(&S)"), "edit1067", group);
    m_smtpPassword = MakeEdit(Text("ﾊﾟｽﾜｰﾄﾞ(&X)"), "edit1066", group);
    m_smtpPassword->setEchoMode(QLineEdit::Password);
    m_authServerLabel = MakeLabel(Text("ｻｰﾊﾞｰ名(&I)"), "text1243", group, m_authServer);
    m_authPortLabel = MakeLabel(Text("ﾎﾟｰﾄ番号(&Y)"), "text1244", group, m_authPort);
    m_authAccountLabel = MakeLabel(Text("ｱｶｳﾝﾄ(&S)"), "text1245", group, m_authAccount);
    m_smtpPasswordLabel = MakeLabel(Text("ﾊﾟｽﾜｰﾄﾞ(&X)"), "text1246", group, m_smtpPassword);
    m_authNote = MakeLabel(Text("LOGIN PLAIN CRAM-MD5の認証に対応しています"), "text1061", group);
    // Column 0 holds the two kind buttons. Columns 1–2 hold the fields belonging to each kind:
    // rows 0–2 for Pop Before SMTP, rows 3–5 for SMTP authentication.
    grid->addWidget(m_popBeforeSmtp, 0, 0);
    grid->addWidget(m_useReceiveServer, 0, 1, 1, 2);
    grid->addWidget(m_authServerLabel, 1, 1);
    grid->addWidget(m_authServer, 1, 2);
    grid->addWidget(m_authPortLabel, 2, 1);
    grid->addWidget(m_authPort, 2, 2);
    grid->addWidget(m_smtpLogin, 3, 0);
    grid->addWidget(m_authNote, 3, 1, 1, 2);
    grid->addWidget(m_authAccountLabel, 4, 1);
    grid->addWidget(m_authAccount, 4, 2);
    grid->addWidget(m_smtpPasswordLabel, 5, 1);
    grid->addWidget(m_smtpPassword, 5, 2);
    layout->addWidget(group);
    layout->addStretch(1);

    // All four switches that shape this tab feed the same UpdateEnabling call whenever any of them
    // changes.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_needsAuth), static_cast<QAbstractButton*>(m_popBeforeSmtp),
          static_cast<QAbstractButton*>(m_smtpLogin), static_cast<QAbstractButton*>(m_useReceiveServer)})
        connect(button, &QAbstractButton::toggled, this, &CSetupServerPage::UpdateEnabling);
}

// The tab is a prompt, the choice between no signature and a named one, a combo box of signatures,
// and a read-only view of the chosen body.
void CSetupServerPage::BuildSignatureTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "署名");
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(MakeLabel(Text("メール返信などで自動で挿入する署名を選択します"), "text1248", tab));
    m_noSignature = MakeRadioButton(Text("自動挿入しない(&J)"), "radio1157", tab);
    m_useSignature = MakeRadioButton(Text("以下の署名を使用する(&U)"), "radio1159", tab);
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_noSignature);
    choice->addButton(m_useSignature);
    m_signatureChoice = new QComboBox(tab);
    m_signatureChoice->setObjectName(QStringLiteral("combo1001"));
    m_signatureChoice->setAccessibleName(Text("署名"));
    m_signatureBody = new QPlainTextEdit(tab);
    m_signatureBody->setObjectName(QStringLiteral("edit1259"));
    m_signatureBody->setAccessibleName(Text("署名の内容"));
    // The body only previews the selected signature; it cannot be edited on this tab.
    m_signatureBody->setReadOnly(true);
    layout->addWidget(m_noSignature);
    layout->addWidget(m_useSignature);
    layout->addWidget(m_signatureChoice);
    // Stretch factor 1 gives the body all the spare height.
    layout->addWidget(m_signatureBody, 1);

    // Both elements have the same type, so this list needs no casts.
    for (QRadioButton* button : {m_noSignature, m_useSignature})
        connect(button, &QAbstractButton::toggled, this, &CSetupServerPage::UpdateEnabling);
    // Qt also emits this signal when the combo's contents change its index, for example to -1 on
    // clear() or to 0 when the first item is added. ShowSignatureBody therefore also runs while
    // the combo is being filled.
    connect(m_signatureChoice, &QComboBox::currentIndexChanged, this, &CSetupServerPage::ShowSignatureBody);
}

// The tab has two checkboxes, each followed by an explanatory label with no buddy.
void CSetupServerPage::BuildCustomTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "ｶｽﾀﾏｲｽﾞ");
    auto* layout = new QVBoxLayout(tab);
    m_markOwnAddress = MakeCheckBox(Text("メールリストにマーク表示する(&Z)"), "check1160", tab);
    layout->addWidget(m_markOwnAddress);
    // Adjacent literals are joined at compile time, and the embedded newlines set the label's line
    // breaks.
    layout->addWidget(MakeLabel(Text("このサーバーのメールアドレスがTO、CCに含まれれば\nマーク表示します。\n"
                                     "TOには◎、CCには○がマーク表示されます。"),
                                "text1247", tab));
    m_replyHeaderInfo = MakeCheckBox(Text("返信メールに返信元メールの情報を付加する"), "check1161", tab);
    layout->addWidget(m_replyHeaderInfo);
    layout->addWidget(MakeLabel(
        Text("返信メールの引用文の前に返信元メールの送信日などの\n付加情報を表示します"), "text1260", tab));
    layout->addStretch(1);
}

// The tab is a grid: column 0 holds the folder kind, columns 1–2 hold its path, and the browse
// button sits beside the external path.
void CSetupServerPage::BuildFolderTab(QTabWidget* tabs) {
    QWidget* tab = AddTab(tabs, "ﾌｫﾙﾀﾞ");
    auto* layout = new QGridLayout(tab);
    layout->addWidget(MakeLabel(Text("受信したメールを保存するフォルダを指定します。"), "text1340", tab), 0,
                      0, 1, 3);
    m_standardFolder = MakeRadioButton(Text("標準フォルダ"), "radio1335", tab);
    m_externalFolder = MakeRadioButton(Text("外部フォルダ"), "radio1336", tab);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_standardFolder);
    kinds->addButton(m_externalFolder);
    m_standardFolderPath = MakeEdit(Text("標準フォルダ"), "edit1337", tab);
    // The standard folder path is only displayed. Only the external path can be typed into or
    // filled by the browse button.
    m_standardFolderPath->setReadOnly(true);
    m_externalFolderPath = MakeEdit(Text("外部フォルダ"), "edit1338", tab);
    m_browse = MakeButton(Text("参照"), "button1165", tab);
    m_onStartDrive = MakeCheckBox(Text("起動ドライブの相対"), "check1341", tab);
    layout->addWidget(m_standardFolder, 1, 0);
    layout->addWidget(m_standardFolderPath, 1, 1, 1, 2);
    layout->addWidget(m_externalFolder, 2, 0);
    layout->addWidget(m_externalFolderPath, 2, 1);
    layout->addWidget(m_browse, 2, 2);
    layout->addWidget(m_onStartDrive, 3, 1);
    layout->addWidget(
        MakeLabel(Text("外部フォルダを指定した場合は\nメール持ち出しフォルダの対象外になります。"),
                  "text1339", tab),
        4, 0, 1, 3);
    // Stretching an empty row 5 keeps rows 0–4 packed at the top.
    layout->setRowStretch(5, 1);
    connect(m_browse, &QPushButton::clicked, this, &CSetupServerPage::BrowseFolder);
}

} // namespace settings
