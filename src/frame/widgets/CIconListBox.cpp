/*
 * Shows a list whose items each carry an image index in Qt::UserRole, painted by a private
 * delegate that draws the fill, image, text and focus frame itself. InsertItem stores the index
 * and ItemData reads it back. The delegate uses that index both to pick a pixmap from the list's
 * images and to indent rows whose index is 0. SetImageList and SetTabStops only change state the
 * delegate reads at paint time, so they just repaint the viewport.
 */
#include "frame/widgets/CIconListBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace frame {
namespace {

constexpr int kTextLeft = 4;
// Text starts here instead of at kTextLeft once any images are set, leaving room for a pixmap at
// kImageLeft.
constexpr int kTextLeftWithImages = 24;
constexpr int kTextTop = 2;
constexpr int kImageLeft = 2;
// Extra left offset applied to both the image and the text of a row whose image index is 0.
constexpr int kSubItemIndent = 13;

void DrawFocusRect(QPainter* painter, const QWidget* widget, const QRect& rect, const QColor& background) {
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    // Drawn whenever the list has the focus, not only after focus moved by keyboard.
    option.state |= QStyle::State_KeyboardFocusChange;
    option.rect = rect;
    option.backgroundColor = background;
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, widget);
}

// Draws one item: its fill, image, text and focus rectangle.
class IconItemDelegate : public QStyledItemDelegate {
public:
    explicit IconItemDelegate(CIconListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the style's width but gives every row kItemHeight, matching setUniformItemSizes in
        // the constructor.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), CIconListBox::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QRect area = option.rect;
        painter->save();
        // Colours come from the Active group even when the list is inactive, so a selected row
        // keeps its highlight without focus.
        const QColor fill = palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(area, fill);

        const int imageIndex = m_list->ItemData(index.row());
        // Example: with images set, a row with data 0 draws its image at 2+13=15 and its text from
        // 24+13=37.
        const int indent = imageIndex == 0 ? kSubItemIndent : 0;
        const QList<QPixmap>& images = m_list->imageList();
        // Indexes outside the image list, including -1, draw no image, but the text still keeps
        // the offset for images.
        if (imageIndex >= 0 && imageIndex < images.size()) {
            const QPixmap& image = images[imageIndex];
            painter->drawPixmap(area.left() + kImageLeft + indent, area.top(), image);
        }

        QColor textColor = selected  ? palette.color(QPalette::Active, QPalette::HighlightedText)
                           : enabled ? palette.color(QPalette::Active, QPalette::Text)
                                     : palette.color(QPalette::Disabled, QPalette::Text);
        const int left = (images.isEmpty() ? kTextLeft : kTextLeftWithImages) + indent;
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (m_list->tabStops())
            flags |= Qt::TextExpandTabs;
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(area.adjusted(left, kTextTop, 0, 0), flags, index.data(Qt::DisplayRole).toString());

        if (option.state & QStyle::State_HasFocus)
            DrawFocusRect(painter, m_list, area, fill);
        painter->restore();
    }

private:
    CIconListBox* m_list;
};

} // namespace

CIconListBox::CIconListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName("iconListBox");
    // Its owner names it after what it lists; this holds until it does.
    setAccessibleName(QStringLiteral("項目の一覧"));
    setUniformItemSizes(true);
    // Every row is drawn by this delegate, which reads this list's images and tab setting.
    setItemDelegate(new IconItemDelegate(this));
}

void CIconListBox::SetImageList(const QList<QPixmap>& images) {
    m_images = images;
    viewport()->update();
}

int CIconListBox::InsertItem(int index, const QString& text, int imageIndex) {
    // Any out-of-range index appends; for example, index 10 in a three-item list becomes 3.
    if (index < 0 || index > count())
        index = count();
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, imageIndex);
    insertItem(index, item);
    return index;
}

int CIconListBox::ItemData(int row) const {
    const QListWidgetItem* entry = item(row);
    // Rows past the end give kNoImage rather than 0, so a missing item never counts as indented.
    return entry ? entry->data(Qt::UserRole).toInt() : kNoImage;
}

void CIconListBox::SetTabStops(bool on) {
    m_tabStops = on;
    viewport()->update();
}

void CIconListBox::paintEvent(QPaintEvent* event) {
    // With items, the base class paints through the delegate.
    if (count() > 0) {
        QListWidget::paintEvent(event);
        return;
    }
    // An empty list shows only where its first item would get the focus.
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    // The frame spans the viewport's width at one item's height, on the Base colour.
    DrawFocusRect(&painter, this, QRect(0, 0, viewport()->width(), kItemHeight),
                  palette().color(QPalette::Base));
}

} // namespace frame
