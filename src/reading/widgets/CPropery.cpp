/*
 * Shows the properties of a folder or a mail in a tabbed, read-only dialog. A folder gets one text
 * page; a mail gets a field page, a related-address page and three text pages, and the page
 * argument picks which one shows first. Actions beyond viewing go through callbacks held in the
 * copied properties: opening the mail file, showing attachments and adding selected addresses to
 * the address list. A scrambled received mail is written out as a plain copy, kept by the dialog,
 * before it is opened.
 */
#include "reading/widgets/CPropery.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/TextUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/Utf8Strings.h"
#include "store/MailState.h"

namespace reading {

namespace {

using frame::Q;

// Page texts end their lines in CR LF; the text controls want LF.
QString PageText(const std::string& text) {
    // For example, "a\r\nb" becomes "a\nb"; a lone CR stays.
    return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CPropery::CPropery(const reading::ItemProperties& properties, int page,
                   std::function<void(const QUrl&)> openFile, QWidget* parent)
    : QDialog(parent), m_properties(properties), m_openFile(std::move(openFile)),
      m_pages(new QTabWidget(this)) {
    setObjectName(QStringLiteral("CPropery"));
    setWindowTitle(QString());
    m_pages->setObjectName(QStringLiteral("pages"));
    // In folder mode the page argument is ignored.
    if (properties.folderMode) {
        m_pages->addTab(MakeTextPage(properties.folderText, QStringLiteral("folder")),
                        QStringLiteral("フォルダ情報"));
    } else {
        m_pages->addTab(MakeMailPage(), QStringLiteral("ﾒｰﾙのﾌﾟﾛﾊﾟﾃｨ"));
        m_pages->addTab(MakeAddressPage(), QStringLiteral("関連ﾒｰﾙｱﾄﾞﾚｽ"));
        const store::ItemPropertyPages& texts = properties.pages;
        m_pages->addTab(MakeTextPage(texts.header, QStringLiteral("header")), QStringLiteral("ﾒｰﾙﾍｯﾀﾞｰ"));
        m_pages->addTab(MakeTextPage(texts.route, QStringLiteral("route")), QStringLiteral("経路情報"));
        m_pages->addTab(MakeTextPage(texts.other, QStringLiteral("other")), QStringLiteral("その他"));
        // An out-of-range page number keeps the first tab.
        if (page >= 0 && page < m_pages->count())
            m_pages->setCurrentIndex(page);
    }

    // Read-only but for the address list: OK alone closes it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
}

QWidget* CPropery::MakeMailPage() {
    const store::ItemPropertyPages& texts = m_properties.pages;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(Q(texts.title), page);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* form = new QFormLayout;
    // One read-only line edit per field, named after its label, in the order the fields are
    // listed.
    for (const auto& [label, value] : texts.fields) {
        auto* field = new QLineEdit(Q(value), page);
        field->setReadOnly(true);
        // Shows the start of a long value rather than its end.
        field->setCursorPosition(0);
        field->setObjectName(Q(label));
        field->setAccessibleName(Q(label));
        form->addRow(Q(label), field);
    }
    layout->addLayout(form);
    if (texts.receiptRequested)
        layout->addWidget(new QLabel(QStringLiteral("開封確認"), page));
    auto* row = new QHBoxLayout;
    auto* openFile = new QPushButton(QStringLiteral("ﾌｧｲﾙ"), page);
    openFile->setObjectName(QStringLiteral("openMailFile"));
    connect(openFile, &QPushButton::clicked, this, &CPropery::OnOpenMailFile);
    auto* attachments = new QPushButton(QStringLiteral("添付ﾌｧｲﾙ"), page);
    attachments->setObjectName(QStringLiteral("openAttachments"));
    // A missing callback disables the button, so the click handler never calls an empty function.
    attachments->setEnabled(static_cast<bool>(m_properties.showAttachments));
    connect(attachments, &QPushButton::clicked, this, [this] { m_properties.showAttachments(); });
    row->addWidget(openFile);
    row->addWidget(attachments);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* CPropery::MakeAddressPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_addresses = new QTreeWidget(page);
    m_addresses->setObjectName(QStringLiteral("addresses"));
    m_addresses->setAccessibleName(QStringLiteral("関連ﾒｰﾙｱﾄﾞﾚｽ"));
    m_addresses->setRootIsDecorated(false);
    m_addresses->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_addresses->setHeaderLabels(
        {QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), QStringLiteral("名前"), QStringLiteral("場所")});
    m_addresses->setColumnWidth(0, 200);
    m_addresses->setColumnWidth(1, 150);
    m_addresses->setColumnWidth(2, 50);
    // One row per related address, in the order the properties list them; sorting is turned on
    // only after the rows are filled.
    for (const store::PropertyAddress& row : m_properties.pages.addresses)
        new QTreeWidgetItem(m_addresses, {Q(row.address), Q(row.name), Q(row.place)});
    // A click on a column header sorts by it, each click the other way.
    m_addresses->setSortingEnabled(true);
    m_addresses->sortByColumn(-1, Qt::AscendingOrder);
    // The filter swallows Return and Enter in the list, so they do not reach the dialog and close
    // it through OK.
    m_addresses->installEventFilter(this);
    m_addresses->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_addresses, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // With nothing selected, no menu appears.
        if (m_addresses->selectedItems().isEmpty())
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰする(&C)"), this,
                       &CPropery::CopySelectedAddresses);
        // The menu runs modally at the clicked point, mapped from the viewport to screen
        // coordinates.
        menu.exec(m_addresses->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_addresses);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("宛先リストに登録(&M)"), page);
    add->setObjectName(QStringLiteral("addToAddressList"));
    // Not auto-default, so focusing these buttons does not make Return press them.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CPropery::OnAddToAddressList);
    auto* all = new QPushButton(QStringLiteral("全て選択(&A)"), page);
    all->setObjectName(QStringLiteral("selectAll"));
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &CPropery::OnSelectAll);
    // Items of the address list are the list's own: nothing to add from them.
    add->setVisible(static_cast<bool>(m_properties.addToAddressList));
    all->setVisible(static_cast<bool>(m_properties.addToAddressList));
    row->addWidget(add);
    row->addWidget(all);
    row->addStretch();
    layout->addLayout(row);
    return page;
}

QWidget* CPropery::MakeTextPage(const std::string& text, const QString& name) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // With no wrapping, long header lines keep their shape and scroll sideways.
    auto* view = new QPlainTextEdit(PageText(text), page);
    view->setObjectName(name);
    view->setAccessibleName(name);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(view);
    return page;
}

bool CPropery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_addresses && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CPropery::OnOpenMailFile() {
    const std::string& path = m_properties.filePath;
    std::string shown = path;
    // Only received mails with secrets supplied and a scrambled file are unscrambled; others open
    // at their own path, and a failed write opens nothing.
    if (m_properties.pages.receivedMail && m_properties.secrets && store::IsMailFileScrambled(path)) {
        // The plain copy is a member, so the file it writes lives as long as the dialog.
        if (!m_plainCopy.Write(path, m_properties.dataFolder, *m_properties.secrets))
            return;
        shown = m_plainCopy.path().string();
    }
    // Without an open callback nothing opens, though the plain copy may already have been written.
    if (m_openFile)
        m_openFile(QUrl::fromLocalFile(Q(shown)));
}

void CPropery::OnAddToAddressList() {
    if (!m_addresses)
        return;
    const QList<QTreeWidgetItem*> chosen = m_addresses->selectedItems();
    if (chosen.isEmpty()) {
        // Without prompts, an empty selection is ignored silently.
        if (m_properties.prompts)
            m_properties.prompts->ShowMessage("宛先リストに追加するアイテムを選択してください",
                                              frame::MessageIcon::Information);
        return;
    }
    std::vector<store::PropertyAddress> rows;
    for (const QTreeWidgetItem* item : chosen)
        rows.push_back(
            {item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()});
    // m_wroteAddresses records that the callback reported at least one added row.
    if (m_properties.addToAddressList && m_properties.addToAddressList(rows) > 0)
        m_wroteAddresses = true;
}

void CPropery::OnSelectAll() {
    if (!m_addresses)
        return;
    m_addresses->selectAll();
}

void CPropery::CopySelectedAddresses() {
    if (!m_addresses)
        return;
    std::string text;
    for (const QTreeWidgetItem* item : m_addresses->selectedItems())
        text += common::FormatDisplayAddress(item->text(1).toStdString(), item->text(0).toStdString()) + ",";
    QApplication::clipboard()->setText(Q(text));
}

} // namespace reading
