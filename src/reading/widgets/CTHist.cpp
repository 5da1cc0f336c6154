/*
 * Shows and edits a web URL history through a WebHistoryEditor that owns the rows. Every change
 * goes through the editor, which returns the rows to select afterwards. Refill then rebuilds the
 * whole tree from m_editor.rows(), so tree row i mirrors editor row i. Buttons and the context
 * menu call DeleteSelected, MoveSelected and EditLogin, and a double-click records the chosen
 * entry and accepts. Login editing runs a CIdPass dialog through frame::RunDialog with the shared
 * UserPrompts.
 */
#include "reading/widgets/CTHist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <system_error>

#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "frame/widgets/Utf8Strings.h"
#include "reading/WebHistoryFile.h"
#include "reading/widgets/CIdPass.h"
#include "resources/Icons.h"

namespace reading {

namespace {

using frame::Q;

// Maps the image kind from WebHistoryEditor::RowImage to an icon resource name; any kind not
// listed falls back to the generic tab icon.
const char* BaseIconName(int image) {
    switch (image) {
    case reading::kWebImageLogin:
        return "web-id";
    case reading::kWebImageHome:
        return "web-home";
    case reading::kWebImagePlain:
        return "web-add-tab";
    default:
        return "tree-webtab";
    }
}

// Auto-default is off, so none of these buttons becomes the default when it takes focus, and Enter
// stays with the OK button.
QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& text, const char* icon,
                        const QString& name, const QString& tip) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setIcon(resources::Icon(icon));
    button->setAutoDefault(false);
    button->setAccessibleName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

CTHist::CTHist(const common::CUrlHistoryTable& table, const std::string& homeUrl, const std::string& homeName,
               const std::filesystem::path& dataFolder, frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_editor(table, homeUrl, homeName), m_dataFolder(dataFolder), m_prompts(prompts),
      m_list(new QTreeWidget(this)) {
    setObjectName("historyEditor");
    setWindowTitle(QStringLiteral("URL入力履歴編集"));
    setSizeGripEnabled(true);
    resize(550, 350);
    // Dialog colours follow the current colour style.
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    auto* remove = MakeButton(this, "deleteButton", QStringLiteral("削除(&D)"), "delete",
                              QStringLiteral("削除"), QStringLiteral("選択しているアイテムを削除します"));
    auto* id = MakeButton(this, "idButton", QStringLiteral("(&I)"), "web-id", QStringLiteral("IDを設定"),
                          QStringLiteral("選択しているURLにIDを設定します"));
    auto* password = MakeButton(this, "passwordButton", QStringLiteral("(&P)"), "web-password",
                                QStringLiteral("パスワードを設定"),
                                QStringLiteral("選択しているURLにパスワードを設定します"));
    auto* down = MakeButton(this, "downButton", QString(), "next-item", QStringLiteral("一つ下げる"),
                            QStringLiteral("選択しているアイテムの順番を一つ下げます"));
    auto* up = MakeButton(this, "upButton", QString(), "prev-item", QStringLiteral("一つ上げる"),
                          QStringLiteral("選択しているアイテムの順番を一つ上げます"));
    auto* ok = new QPushButton(QStringLiteral("OK(&O)"), this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    ok->setToolTip(QStringLiteral("変更をセーブして終了します"));
    connect(remove, &QPushButton::clicked, this, &CTHist::DeleteSelected);
    // Kind 1 edits the ID and kind 0 the password, matching EditLogin's argument.
    connect(id, &QPushButton::clicked, this, [this] { EditLogin(1); });
    connect(password, &QPushButton::clicked, this, [this] { EditLogin(0); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(ok, &QPushButton::clicked, this, &CTHist::accept);

    m_list->setObjectName("historyList");
    m_list->setAccessibleName(QStringLiteral("URLの一覧"));
    m_list->setToolTip(
        QStringLiteral("URLの一覧です、ダブルクリックでジャンプします、右クリックで操作メニューが出ます"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels(
        {QStringLiteral("URL"), QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("Pass")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Starting pixel widths for the URL, Name, ID and Pass columns; the user may resize them
    // afterwards.
    const int widths[] = {200, 150, 100, 50};
    for (int column = 0; column < 4; ++column)
        m_list->header()->resizeSection(column, widths[column]);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CTHist::ShowRowMenu);
    // The tree row is converted to an editor entry index before accepting, so the caller reads
    // jumped() and jumpEntry() rather than a tree position.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_jumped = true;
        m_jumpEntry = reading::WebHistoryEditor::EntryOfRow(m_list->indexOfTopLevelItem(item));
        accept();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("項目の並べかえ、削除などができます。"), this), 1);
    top->addWidget(ok);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addWidget(id);
    buttons->addWidget(password);
    buttons->addStretch();
    buttons->addWidget(down);
    buttons->addWidget(up);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    // Starts with row 0 selected and current.
    Refill({0});
    m_list->setFocus();
}

// Clears and rebuilds every item from the editor's rows, then selects the given positions, so each
// caller decides what is selected after a change.
void CTHist::Refill(const std::vector<int>& selected) {
    m_list->clear();
    for (const reading::WebHistoryRow& row : m_editor.rows()) {
        auto* item = new QTreeWidgetItem(
            m_list, {Q(row.url), Q(row.name), Q(row.id), Q(reading::WebHistoryEditor::PasswordColumn(row))});
        QIcon icon = resources::Icon(BaseIconName(reading::WebHistoryEditor::RowImage(row)));
        std::error_code error;
        // Home rows never get a favicon; the error_code form of is_regular_file keeps a missing or
        // unreadable path from throwing.
        if (const std::filesystem::path file = reading::WebIconPath(m_dataFolder, row.iconFile);
            !row.home && !file.empty() && std::filesystem::is_regular_file(file, error)) {
            const QIcon favicon(QString::fromStdString(file.string()));
            // A file that does not load as an image gives a null pixmap, and the row keeps its
            // base icon.
            if (!favicon.pixmap(16, 16).isNull())
                icon = favicon;
        }
        item->setIcon(0, icon);
    }
    // Positions past the last row give a null item and are skipped; for example, {5} in a four-row
    // list selects nothing.
    for (int row : selected) {
        if (QTreeWidgetItem* item = m_list->topLevelItem(row))
            item->setSelected(true);
    }
    if (!selected.empty()) {
        if (QTreeWidgetItem* item = m_list->topLevelItem(selected.front())) {
            // NoUpdate moves the current item to the first selected row without touching the
            // selection just made, and scrolling keeps that row in view after a move or delete.
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            m_list->scrollToItem(item);
        }
    }
}

std::vector<int> CTHist::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->isSelected())
            rows.push_back(row);
    }
    return rows;
}

// DeleteRows may name one row to select through select. When it leaves select at -1, the argument
// SelectedRows() is evaluated before Refill clears the tree, so the same positions are selected
// again in the rebuilt list. Any message from the editor is shown after the refill.
void CTHist::DeleteSelected() {
    int select = -1;
    const std::string message = m_editor.DeleteRows(SelectedRows(), select);
    Refill(select >= 0 ? std::vector<int>{select} : SelectedRows());
    if (!message.empty())
        m_prompts.ShowMessage(message, frame::MessageIcon::Information);
}

// MoveRows returns the moved rows' new positions, and Refill selects them, so the same entries
// stay selected after moving up or down.
void CTHist::MoveSelected(bool up) {
    Refill(m_editor.MoveRows(SelectedRows(), up));
}

// Only the first selected row is edited, and row 0 never is, even when it is selected; the dialog
// starts with that row's current ID or password.
void CTHist::EditLogin(int kind) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty() || selected.front() == 0)
        return;
    const reading::WebHistoryRow& row = m_editor.rows()[static_cast<size_t>(selected.front())];
    CIdPass dialog(kind, Q(row.url), row.tabFlag, Q(kind == 1 ? row.id : row.password), this);
    // A cancelled dialog leaves the editor unchanged; on acceptance the new text is stored and the
    // tree is rebuilt with the same selection.
    if (frame::RunDialog(m_prompts, dialog) != QDialog::Accepted)
        return;
    m_editor.SetLogin(selected.front(), kind, dialog.resultText().toStdString());
    Refill(selected);
}

// No menu opens when nothing is selected. The click point comes in viewport coordinates, so it is
// mapped to global ones, and exec blocks until an action runs or the menu closes.
void CTHist::ShowRowMenu(const QPoint& at) {
    if (SelectedRows().empty())
        return;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("このアイテムを削除する")), &QAction::triggered, this,
            &CTHist::DeleteSelected);
    connect(menu.addAction(QStringLiteral("このアイテムのID設定を変更する")), &QAction::triggered, this,
            [this] { EditLogin(1); });
    connect(menu.addAction(QStringLiteral("このアイテムのパスワード設定を変更する")), &QAction::triggered,
            this, [this] { EditLogin(0); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

} // namespace reading
