/*
 * Paints each cell in the colours that CTreeListCtrl gives its row, with a background fill first.
 * The name column adds an indent by level, then a box or page mark, then the row image, then the
 * elided name. Other columns get only text, and the count column is right-aligned.
 */
#include "store/widgets/TreeRowDelegate.h"

#include <QPainter>

#include <algorithm>

#include "resources/Icons.h"
#include "resources/TreeImageNames.h"
#include "store/widgets/CTreeListCtrl.h"

namespace store {

namespace {
constexpr int kImageSide = 16;
constexpr int kTextGap = 3;
} // namespace

TreeRowDelegate::TreeRowDelegate(CTreeListCtrl* view)
    : QStyledItemDelegate(view), m_view(view), m_expandBox(resources::Icon(resources::kTreeExpandImage)),
      m_collapseBox(resources::Icon(resources::kTreeCollapseImage)),
      m_pageLoading(resources::Icon(resources::kTreePageLoadingImage)),
      m_pageLoaded(resources::Icon(resources::kTreePageLoadedImage)) {}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int row = index.row();
    const bool selected = option.state & QStyle::State_Selected;
    // The look is asked with the row's selection and the view's focus, so the colours can follow
    // both.
    const CTreeListCtrl::RowLook look = m_view->RowLookAt(row, selected, m_view->hasFocus());
    // Saved so that pen and font changes here do not carry into the next cell painted.
    painter->save();
    // An invalid background colour leaves the cell unfilled.
    if (look.background.isValid())
        painter->fillRect(option.rect, look.background);
    QRect textRect = option.rect;
    if (index.column() == TreeItemModel::kNameColumn) {
        const TreeItemStore& tree = m_view->tree();
        const TreeItem& item = tree.Item(tree.ItemOfRow(row));
        // Centres the image vertically: a cell 20 high gives a top offset of (20 - 16) / 2 = 2.
        const int top = option.rect.top() + (option.rect.height() - kImageSide) / 2;
        int x = option.rect.left() + item.level * kTreeIndentWidth;
        // A parent row shows the expand box when collapsed and the collapse box when open. A
        // childless row shows a mark only when its page is loaded or loading, and otherwise
        // nothing.
        const QIcon* box = item.hasChildren ? (item.collapsed ? &m_expandBox : &m_collapseBox)
                           : item.state == TreeRowState::kPageLoaded  ? &m_pageLoaded
                           : item.state == TreeRowState::kPageLoading ? &m_pageLoading
                                                                      : nullptr;
        if (box)
            box->paint(painter, QRect(x, top, kImageSide, kImageSide));
        // The box slot is skipped even when no box is drawn, so row images line up across rows of
        // one level.
        x += kTreeBoxWidth;
        m_view->images().Icon(item.image).paint(painter, QRect(x, top, kImageSide, kImageSide));
        textRect.setLeft(x + kImageSide + kTextGap);
    } else {
        // Keeps a gap at the right edge so right-aligned counts do not touch the border.
        textRect.adjust(0, 0, -kTextGap, 0);
    }
    const Qt::Alignment alignment =
        Qt::AlignVCenter | (index.column() == TreeItemModel::kCountColumn ? Qt::AlignRight : Qt::AlignLeft);
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, std::max(0, textRect.width()));
    painter->setPen(look.text);
    painter->setFont(option.font);
    painter->drawText(textRect, alignment, text);
    painter->restore();
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least kImageSide + 2 = 18 pixels, so the images fit with a pixel to spare above and
    // below.
    size.setHeight(std::max(size.height(), kImageSide + 2));
    return size;
}

} // namespace store
