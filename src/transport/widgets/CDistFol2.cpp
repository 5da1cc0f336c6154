/*
 * A dialog that edits a copy of one folder's sorting settings and writes it back only in accept.
 * The Subject conditions are rows of a three-column tree whose hidden column holds each row's flag
 * word as decimal text. m_editing and m_editRow track whether a row is being added or changed, and
 * UpdateEnabling derives which widgets work from them and the chosen kind. SaveCondition and
 * DeleteConditions change the rows and then copy them into the keyword slots through RewriteSlots.
 * The editAddresses, newConfirm and showMessage hooks, when set, replace the address dialog and
 * the message box.
 */
#include "transport/widgets/CDistFol2.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "store/widgets/SelectionFollow.h"
#include "transport/SortRules.h"

namespace transport {

namespace {

constexpr int kKindColumn = 0;
constexpr int kTextColumn = 1;
// The hidden column keeps the flag word beside each row, so ShowRow and RewriteSlots can read it
// back without a separate list.
constexpr int kFlagColumn = 2; // hidden: the slot's flag word

// The tooltip is set only when one is given, so an empty tip leaves the widget without one.
template <typename Widget>
Widget* Named(Widget* widget, const char* name, const QString& accessibleName, const QString& tip = {}) {
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

QRadioButton* MakeRadio(const QString& caption, const char* name, const QString& tip, QWidget* parent) {
    return Named(new QRadioButton(caption, parent), name, frame::AccessibleCaption(caption), tip);
}

QCheckBox* MakeCheck(const QString& caption, const char* name, const QString& tip, QWidget* parent) {
    return Named(new QCheckBox(caption, parent), name, frame::AccessibleCaption(caption), tip);
}

QPushButton* MakeButton(const QString& caption, const char* name, const QString& accessibleName,
                        const QString& tip, QWidget* parent) {
    return Named(new QPushButton(caption, parent), name, accessibleName, tip);
}

QAction* MakeAction(const QString& caption, const char* name, const QString& tip, QObject* parent) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setToolTip(tip);
    return action;
}

// Any flag without the at-start bit reads as whole-string, including the anywhere flag and 0.
QString KindText(int flag) {
    return (flag & transport::kConditionAtStart) ? QStringLiteral("文字列の先頭からのみ比較")
                                                 : QStringLiteral("文字列の全てを比較");
}

// A label's accessible name is its own text.
QLabel* MakeLabel(const QString& text, const char* name, const QString& tip, QWidget* parent) {
    return Named(new QLabel(text, parent), name, text, tip);
}

} // namespace

// The message text is built once, with the slot count filled in.
const QString CDistFol2::kTooManyConditionsText =
    QStringLiteral("振り分け条件の文字列は%1個までしか設定できません。").arg(common::kConditionCount);

// Every widget and action is parented to the dialog, so Qt deletes them along with it.
CDistFol2::CDistFol2(const common::CConditionList& conditions, const std::vector<std::string>& accountNames,
                     QWidget* parent)
    : QDialog(parent), m_conditions(conditions),
      m_kindNone(MakeRadio(QStringLiteral("振り分けしない(&X)"), "kindNone",
                           QStringLiteral("自動振り分けを行いません"), this)),
      m_kindAccount(MakeRadio(QStringLiteral("受信サーバーで振り分け(&F)"), "kindAccount", {}, this)),
      m_kindConditions(MakeRadio(QStringLiteral("条件で振り分け(&A)"), "kindConditions", {}, this)),
      m_kindGroup(new QButtonGroup(this)),
      m_accountCombo(Named(new QComboBox(this), "accountCombo", QStringLiteral("受信サーバー"))),
      m_fromEdit(Named(new QLineEdit(this), "fromEdit", QStringLiteral("From"),
                       QStringLiteral("メールアドレスを指定します"))),
      m_toEdit(Named(new QLineEdit(this), "toEdit", QStringLiteral("To"),
                     QStringLiteral("メールアドレスを指定します"))),
      m_fromButton(
          MakeButton(QStringLiteral("..."), "fromButton", QStringLiteral("From のアドレス一覧"), {}, this)),
      m_toButton(
          MakeButton(QStringLiteral("..."), "toButton", QStringLiteral("To のアドレス一覧"), {}, this)),
      m_list(Named(new QTreeWidget(this), "conditionList", QStringLiteral("文字列の一覧"),
                   QStringLiteral("指定された文字列の一覧です"))),
      m_newButton(MakeButton(QStringLiteral("新規(&N)"), "newButton", QStringLiteral("新規"),
                             QStringLiteral("文字列を追加します"), this)),
      m_saveButton(MakeButton(QStringLiteral("保存(&V)"), "saveButton", QStringLiteral("保存"),
                              QStringLiteral("文字列を保存します"), this)),
      m_textEdit(Named(new QLineEdit(this), "conditionText", QStringLiteral("文字列"),
                       QStringLiteral("文字列を指定します"))),
      m_atStart(MakeRadio(QStringLiteral("文字列の先頭からのみ比較(&T)"), "atStartRadio",
                          QStringLiteral("指定した文字列をSubjectの先頭からの判別します"), this)),
      m_anywhere(MakeRadio(QStringLiteral("文字列の全てを比較(&L)"), "anywhereRadio",
                           QStringLiteral("指定した文字列をSubject全体で判別します"), this)),
      m_ignoreCase(MakeCheck(QStringLiteral("文字列比較で大文字小文字(英字)を同一視する(&S)"),
                             "ignoreCaseBox",
                             QStringLiteral("判別時にアルファベットの大文字/小文字の区別をしません"), this)),
      m_optionsGroup(Named(new QGroupBox(QStringLiteral("オプション"), this), "optionsGroup",
                           QStringLiteral("オプション"))),
      m_markRead(MakeCheck(QStringLiteral("振り分け時に既読扱いにする(&R)"), "markReadBox",
                           QStringLiteral("振り分け時に既読メール扱いにします"), this)),
      m_deleteOnServer(MakeCheck(QStringLiteral("振り分け時にサーバーから削除する(&D)"), "deleteOnServerBox",
                                 QStringLiteral("振り分け時にメールサーバーから削除します"), this)),
      m_okButton(MakeButton(QStringLiteral("OK"), "okButton", QStringLiteral("OK"),
                            QStringLiteral("変更をセーブして終了します"), this)),
      m_cancelButton(MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), "cancelButton", QStringLiteral("ｷｬﾝｾﾙ"),
                                QStringLiteral("変更を無効にして終了します"), this)),
      m_deleteAction(MakeAction(QStringLiteral("この設定を削除する"), "deleteAction",
                                QStringLiteral("文字列を削除します"), this)),
      m_changeAction(MakeAction(QStringLiteral("この設定を変更する"), "changeAction", {}, this)),
      m_addAction(MakeAction(QStringLiteral("設定を追加する"), "addAction",
                             QStringLiteral("文字列を追加します"), this)) {
    setObjectName("sortConditionsDialog");
    setWindowTitle(QStringLiteral("自動振り分け条件"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    // The button ids equal the SortKind values, so checkedId gives the kind directly.
    m_kindGroup->addButton(m_kindNone, transport::kSortNone);
    m_kindGroup->addButton(m_kindAccount, transport::kSortByAccount);
    m_kindGroup->addButton(m_kindConditions, transport::kSortByConditions);
    // This second group makes the two Subject radios exclusive of each other, apart from the kind
    // radios. The dialog owns it.
    auto* conditionKind = new QButtonGroup(this);
    conditionKind->addButton(m_atStart);
    conditionKind->addButton(m_anywhere);

    // The accounts; the folder's own selected, else the first.
    for (const std::string& name : accountNames) {
        // Empty names are skipped, so a combo index is not an account number. Only the text
        // matters, since serverText is stored by name.
        if (!name.empty())
            m_accountCombo->addItem(QString::fromStdString(name));
    }
    const int account =
        m_accountCombo->findText(QString::fromStdString(m_conditions.serverText), Qt::MatchExactly);
    // An unknown server text falls back to the first entry. With no names the index is -1, and
    // accept then leaves serverText as it was.
    m_accountCombo->setCurrentIndex(account >= 0 ? account : (m_accountCombo->count() > 0 ? 0 : -1));

    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("種別"), QStringLiteral("文字列"), QString()});
    m_list->setColumnWidth(kKindColumn, 190);
    m_list->setColumnWidth(kTextColumn, 200);
    m_list->setColumnHidden(kFlagColumn, true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Loading stops at the first empty keyword slot.
    for (int n = 0; n < common::kConditionCount && !m_conditions.keywords[n].empty(); ++n)
        SetRow(new QTreeWidgetItem(m_list), m_conditions.flags[n],
               QString::fromStdString(m_conditions.keywords[n]));

    // A stored kind with no button, such as 5, falls back to "no sorting".
    QAbstractButton* kind = m_kindGroup->button(m_conditions.kind);
    (kind ? kind : m_kindNone)->setChecked(true);
    m_markRead->setChecked(m_conditions.flagWord & transport::kSortMarkRead);
    m_deleteOnServer->setChecked(m_conditions.flagWord & transport::kSortDeleteOnServer);
    // The case box starts from the folder's flag word, but when a row exists, ShowRow below
    // overwrites it with that row's bit.
    m_ignoreCase->setChecked(m_conditions.flagWord & transport::kSortIgnoreCaseBox);
    m_atStart->setChecked(true);
    m_fromEdit->setText(QString::fromStdString(m_conditions.fromText));
    m_toEdit->setText(QString::fromStdString(m_conditions.toText));
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        m_list->setCurrentItem(first);
        ShowRow(first);
    }

    // These connections are made after the widgets were set, so no signal fired during loading;
    // the constructor calls UpdateEnabling itself at its end.
    connect(m_kindGroup, &QButtonGroup::idToggled, this, [this] { UpdateEnabling(); });
    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(m_list);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        // While a row is being added or changed, moving the current row does not overwrite the
        // text being typed.
        if (!m_editing)
            ShowRow(row);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { StartEditCondition(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDistFol2::ShowListMenu);
    connect(m_newButton, &QPushButton::clicked, this, &CDistFol2::StartNewCondition);
    connect(m_addAction, &QAction::triggered, this, &CDistFol2::StartNewCondition);
    connect(m_changeAction, &QAction::triggered, this, &CDistFol2::StartEditCondition);
    connect(m_deleteAction, &QAction::triggered, this, &CDistFol2::DeleteConditions);
    connect(m_saveButton, &QPushButton::clicked, this, &CDistFol2::SaveCondition);
    connect(m_fromButton, &QPushButton::clicked, this,
            [this] { EditAddresses(m_fromEdit, QStringLiteral("From")); });
    connect(m_toButton, &QPushButton::clicked, this,
            [this] { EditAddresses(m_toEdit, QStringLiteral("To")); });
    connect(m_okButton, &QPushButton::clicked, this, &CDistFol2::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CDistFol2::reject);
    m_okButton->setDefault(true);

    // Layout: the kind, the addresses, the Subject conditions, the options, the buttons.
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kindAccount);
    kindRow->addWidget(m_accountCombo, 1);
    auto* addresses = new QGridLayout;
    addresses->addWidget(MakeLabel(QStringLiteral("From"), "fromLabel",
                                   QStringLiteral("差出人のメールアドレスで振り分けます"), this),
                         0, 0);
    addresses->addWidget(m_fromEdit, 0, 1);
    addresses->addWidget(m_fromButton, 0, 2);
    addresses->addWidget(MakeLabel(QStringLiteral("To"), "toLabel",
                                   QStringLiteral("宛先人のメールアドレスで振り分けます"), this),
                         1, 0);
    addresses->addWidget(m_toEdit, 1, 1);
    addresses->addWidget(m_toButton, 1, 2);

    auto* subject = Named(new QGroupBox(QStringLiteral("Subject"), this), "subjectGroup",
                          QStringLiteral("Subject"), QStringLiteral("Subjectの文字列によって振り分けます"));
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(m_newButton);
    listButtons->addWidget(m_saveButton);
    auto* subjectLayout = new QVBoxLayout(subject);
    subjectLayout->addWidget(m_list);
    subjectLayout->addWidget(m_textEdit);
    subjectLayout->addWidget(m_atStart);
    subjectLayout->addWidget(m_anywhere);
    subjectLayout->addWidget(m_ignoreCase);
    subjectLayout->addLayout(listButtons);

    auto* optionsLayout = new QVBoxLayout(m_optionsGroup);
    optionsLayout->addWidget(m_markRead);
    optionsLayout->addWidget(m_deleteOnServer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_kindNone);
    layout->addLayout(kindRow);
    layout->addWidget(m_kindConditions);
    layout->addLayout(addresses);
    layout->addWidget(subject, 1);
    layout->addWidget(m_optionsGroup);
    layout->addLayout(buttons);
    resize(520, 600);
    UpdateEnabling();
}

int CDistFol2::Kind() const {
    const int kind = m_kindGroup->checkedId();
    // checkedId is -1 when no kind radio is checked, which is read as "no sorting".
    return kind < 0 ? transport::kSortNone : kind;
}

void CDistFol2::UpdateEnabling() {
    const int kind = Kind();
    const bool byConditions = kind == transport::kSortByConditions;
    // The edit widgets work only in condition mode. Switching kind during an edit disables them
    // but keeps m_editing set, so switching back resumes the edit.
    const bool editing = m_editing && byConditions;
    m_optionsGroup->setEnabled(kind != transport::kSortNone);
    m_accountCombo->setEnabled(kind == transport::kSortByAccount);
    for (QWidget* widget : {static_cast<QWidget*>(m_fromEdit), static_cast<QWidget*>(m_toEdit),
                            static_cast<QWidget*>(m_fromButton), static_cast<QWidget*>(m_toButton),
                            static_cast<QWidget*>(m_list)})
        widget->setEnabled(byConditions);
    for (QWidget* widget : {static_cast<QWidget*>(m_saveButton), static_cast<QWidget*>(m_textEdit),
                            static_cast<QWidget*>(m_atStart), static_cast<QWidget*>(m_anywhere),
                            static_cast<QWidget*>(m_ignoreCase)})
        widget->setEnabled(editing);
    // New is disabled while an edit is open, so one edit cannot be replaced by another.
    m_newButton->setEnabled(byConditions && !editing);
}

void CDistFol2::SetRow(QTreeWidgetItem* row, int flag, const QString& text) {
    row->setText(kKindColumn, KindText(flag));
    row->setText(kTextColumn, text);
    // For example, at-start with ignore case is 0x100 | 0x400 = 0x500, stored as "1280".
    row->setText(kFlagColumn, QString::number(flag));
}

void CDistFol2::ShowRow(QTreeWidgetItem* row) {
    if (row == nullptr)
        return;
    // With "1280", & 0x100 selects the at-start radio and & 0x400 checks the case box.
    const int flag = row->text(kFlagColumn).toInt();
    m_textEdit->setText(row->text(kTextColumn));
    (flag & transport::kConditionAtStart ? m_atStart : m_anywhere)->setChecked(true);
    m_ignoreCase->setChecked(flag & transport::kConditionIgnoreCase);
}

void CDistFol2::StartNewCondition() {
    // The slot limit is checked here and again in SaveCondition before a row is appended.
    if (m_list->topLevelItemCount() >= common::kConditionCount) {
        Message(kTooManyConditionsText);
        return;
    }
    m_editing = true;
    m_editRow = nullptr;
    m_textEdit->clear();
    m_atStart->setChecked(true);
    UpdateEnabling();
    m_textEdit->setFocus();
}

void CDistFol2::StartEditCondition() {
    QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr)
        return;
    m_editing = true;
    m_editRow = row;
    ShowRow(row);
    UpdateEnabling();
    m_textEdit->setFocus();
}

void CDistFol2::SaveCondition() {
    // A save with empty text is ignored and leaves the edit open.
    if (!m_editing || m_textEdit->text().isEmpty())
        return;
    // Exactly one of the at-start and anywhere bits is set, and the case bit is added to it.
    int flag = m_atStart->isChecked() ? transport::kConditionAtStart : transport::kConditionAnywhere;
    if (m_ignoreCase->isChecked())
        flag |= transport::kConditionIgnoreCase;
    QTreeWidgetItem* row = m_editRow;
    if (row == nullptr) {
        if (m_list->topLevelItemCount() >= common::kConditionCount) {
            Message(kTooManyConditionsText);
            return;
        }
        // A new row is appended at the end, so it takes the next free slot.
        row = new QTreeWidgetItem(m_list);
    }
    SetRow(row, flag, m_textEdit->text());
    // The slots are rewritten at once, so m_conditions always matches the rows.
    RewriteSlots();
    m_editing = false;
    m_editRow = nullptr;
    m_list->setCurrentItem(row);
    UpdateEnabling();
}

void CDistFol2::DeleteConditions() {
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    if (rows.isEmpty())
        return;
    // Deleting a QTreeWidgetItem removes it from the tree, and the rows after it move up.
    for (QTreeWidgetItem* row : rows)
        delete row;
    m_editing = false;
    // m_editRow may point at a row just deleted, so it is cleared together with the edit.
    m_editRow = nullptr;
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        m_list->setCurrentItem(first);
        ShowRow(first);
    } else {
        m_textEdit->clear();
    }
    RewriteSlots();
    UpdateEnabling();
}

void CDistFol2::RewriteSlots() {
    const int rows = m_list->topLevelItemCount();
    // For example, with three rows, slots 0 to 2 take the rows' flags and texts, and every later
    // slot gets flag 0 and an empty keyword.
    for (int n = 0; n < common::kConditionCount; ++n) {
        if (n < rows) {
            const QTreeWidgetItem* row = m_list->topLevelItem(n);
            m_conditions.flags[n] = row->text(kFlagColumn).toInt();
            m_conditions.keywords[n] = row->text(kTextColumn).toStdString();
        } else {
            m_conditions.flags[n] = 0;
            m_conditions.keywords[n].clear();
        }
    }
}

void CDistFol2::EditAddresses(QLineEdit* edit, const QString& caption) {
    std::optional<QString> text;
    // The editAddresses hook comes first, then the newConfirm factory. With neither, or a
    // cancelled dialog, the text stays unchanged.
    if (editAddresses) {
        text = editAddresses(caption, edit->text());
    } else if (newConfirm) {
        std::unique_ptr<frame::RecipientsConfirm> confirm = newConfirm(this);
        confirm->SetCaptionText(caption);
        confirm->SetAddressText(edit->text());
        if (confirm->exec() == QDialog::Accepted)
            text = confirm->addressText();
    }
    if (text)
        edit->setText(*text);
    // The field is selected and focused even when nothing changed.
    edit->selectAll();
    edit->setFocus();
}

void CDistFol2::ShowListMenu(const QPoint& pos) {
    QMenu menu(this);
    // Delete and change are offered only while rows are selected; add is always offered. Change
    // acts on the current row.
    if (!m_list->selectedItems().isEmpty()) {
        menu.addAction(m_deleteAction);
        menu.addAction(m_changeAction);
    }
    menu.addSeparator();
    menu.addAction(m_addAction);
    // The position comes in viewport coordinates, so it is mapped from the viewport, not from the
    // tree itself.
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

void CDistFol2::Message(const QString& text) {
    // The showMessage hook, when set, replaces the warning box.
    if (showMessage)
        showMessage(text);
    else
        frame::ShowMessageBox(this, text, frame::MessageIcon::Warning);
}

void CDistFol2::accept() {
    // An open edit is saved first. If its text is empty the save is ignored and the edit is
    // dropped.
    if (m_editing)
        SaveCondition();
    const auto setBit = [this](uint32_t bit, bool on) {
        // Only the given bit is set or cleared; the flag word's other bits stay as loaded.
        m_conditions.flagWord = on ? (m_conditions.flagWord | bit) : (m_conditions.flagWord & ~bit);
    };
    // The case bit comes from the box as it stands, which ShowRow and editing rows also change.
    setBit(transport::kSortIgnoreCaseBox, m_ignoreCase->isChecked());
    setBit(transport::kSortMarkRead, m_markRead->isChecked());
    setBit(transport::kSortDeleteOnServer, m_deleteOnServer->isChecked());
    m_conditions.kind = Kind();
    m_conditions.fromText = m_fromEdit->text().toStdString();
    m_conditions.toText = m_toEdit->text().toStdString();
    // With no account in the combo, the stored server text is kept.
    if (m_accountCombo->currentIndex() >= 0)
        m_conditions.serverText = m_accountCombo->currentText().toStdString();
    QDialog::accept();
}

} // namespace transport
