/*
 * Shows completion candidates as a list whose items each carry a four-value record (background,
 * text colour, format, group row) under a user data role, coloured from that record when inserted.
 * Keys and clicks in the list turn into notify(code, value) signals with CompletionNotice codes
 * that the owning field acts on. The list hides itself on Escape, Enter, any key other than the
 * arrows, and on losing focus.
 */
#include "compose/widgets/CompletionListBox.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>

namespace compose {

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kItemPadding = 6;

QColor FromColorRef(int value) {
    // Reverses the field's packing: 0x302010 gives red 0x10, green 0x20, blue 0x30.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

CListBoxEBX::CListBoxEBX(QWidget* parent) : QListWidget(parent) {
    setObjectName("completionList");
    setAccessibleName(QStringLiteral("宛先の候補"));
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A selected item: the highlight colour with white text.
    QPalette colours = palette();
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    // The inactive highlight copies the active one so the selection stays visible while focus is
    // in the field.
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    setPalette(colours);
    hide();
}

CListBoxEBX::~CListBoxEBX() {
    DeleteAllItems();
}

int CListBoxEBX::GetValidIndex(int index) const {
    // An empty list gives -1 for any index, -1 means the current row, and any index out of range
    // gives -1.
    if (count() == 0)
        return -1;
    if (index == -1)
        index = currentRow();
    return index >= 0 && index < count() ? index : -1;
}

std::optional<CompletionItem> CListBoxEBX::GetItemRecord(int index) const {
    index = GetValidIndex(index);
    if (index < 0)
        return std::nullopt;
    const QVariantList values = item(index)->data(kRecordRole).toList();
    // An item whose data is not a four-value list, such as one not added through InsertItem, has
    // no record.
    if (values.size() != 4)
        return std::nullopt;
    return CompletionItem{values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt()};
}

int CListBoxEBX::ItemHeight() const {
    // m_itemHeight wins when positive, otherwise the font's height; a 14-pixel font gives 14+6 =
    // 20.
    const int height = m_itemHeight > 0 ? m_itemHeight : QFontMetrics(font()).height();
    return height + kItemPadding;
}

int CListBoxEBX::InsertItem(const QString& text, int index, const CompletionItem& record) {
    // index may equal count() to append; the return is the index used, or -1 when out of range.
    if (index < 0 || index > count())
        return -1;
    auto* entry = new QListWidgetItem(text);
    entry->setData(kRecordRole,
                   QVariantList{record.background, record.textColor, record.format, record.groupRow});
    const QPalette colours = palette();
    // kSystemColor takes the palette's base or text colour in place of a packed value.
    entry->setBackground(record.background == CompletionItem::kSystemColor ? colours.color(QPalette::Base)
                                                                           : FromColorRef(record.background));
    entry->setForeground(record.textColor == CompletionItem::kSystemColor ? colours.color(QPalette::Text)
                                                                          : FromColorRef(record.textColor));
    entry->setSizeHint(QSize(0, ItemHeight()));
    insertItem(index, entry);
    return index;
}

bool CListBoxEBX::DeleteItem(int index) {
    if (index < 0 || index >= count())
        return false;
    // takeItem hands the item back to the caller, so it is deleted here.
    delete takeItem(index);
    return true;
}

void CListBoxEBX::DeleteAllItems() {
    while (count() > 0)
        DeleteItem(0);
}

void CListBoxEBX::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        emit notify(static_cast<int>(CompletionNotice::kCancel), 0);
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // -1 when no row is selected; the field then falls back to its current row through
        // GetValidIndex.
        const int chosen = currentItem() && currentItem()->isSelected() ? currentRow() : -1;
        hide();
        emit notify(static_cast<int>(CompletionNotice::kChosen), chosen);
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        QListWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Any other key hides the list; a character goes back to the field.
    hide();
    const QString text = event->text();
    // Only a printable first character or a backspace is sent back to the field, as its code unit.
    if (!text.isEmpty() && (text.front().isPrint() || text.front() == QChar('\b')))
        emit notify(static_cast<int>(CompletionNotice::kTyped), text.front().unicode());
}

void CListBoxEBX::mousePressEvent(QMouseEvent* event) {
    // Sent before the base handler so the field can mark the list as kept open for this click.
    emit notify(static_cast<int>(CompletionNotice::kPressed), 0);
    QListWidget::mousePressEvent(event);
}

void CListBoxEBX::mouseReleaseEvent(QMouseEvent* event) {
    // Sent after the base handler so the row under the click is current when the field chooses.
    QListWidget::mouseReleaseEvent(event);
    emit notify(static_cast<int>(CompletionNotice::kReleased), 0);
}

void CListBoxEBX::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    hide();
}

} // namespace compose
