#include "mainwnd/widgets/PopupMenuWidget.h"

#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <vector>

#include "mainwnd/PopupIcons.h"
#include "resources/Icons.h"
#include "store/MailState.h"

namespace mainwnd {

namespace {

constexpr int kMarkIconWidth = 30;
constexpr int kMarkIconHeight = 20;

QColor FromColorRef(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// A mark item: its symbol in the mark's colour, and while the item is highlighted the symbol in
// white on that colour, framed, so the mark reads the same way as in the lists.
QIcon MarkIcon(int mark) {
    const store::Mark& look = store::MarkSymbol(mark);
    const QColor color = FromColorRef(look.color);
    const QString symbol = QString::fromUtf8(look.symbol);
    QPixmap normal(kMarkIconWidth, kMarkIconHeight);
    normal.fill(Qt::transparent);
    {
        QPainter painter(&normal);
        painter.setPen(color);
        painter.drawText(normal.rect(), Qt::AlignCenter, symbol);
    }
    QPixmap active(kMarkIconWidth, kMarkIconHeight);
    active.fill(color);
    {
        QPainter painter(&active);
        painter.setPen(Qt::black);
        painter.drawRect(active.rect().adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawText(active.rect(), Qt::AlignCenter, symbol);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(active, QIcon::Active);
    icon.addPixmap(active, QIcon::Selected);
    return icon;
}

void Fill(QMenu& menu, const frame::PopupItems& items) {
    for (const frame::PopupItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        const QString caption = QString::fromStdString(item.caption);
        if (item.IsSubmenu()) {
            QMenu* sub = menu.addMenu(caption);
            sub->setAccessibleName(QString(caption).remove('&'));
            Fill(*sub, item.submenu);
            continue;
        }
        // The key after the tab is shown beside the item, not read as part of its name; it acts
        // only while the menu is open.
        const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
        QAction* action = menu.addAction(tab < 0 ? caption : caption.left(tab));
        if (tab >= 0) {
            action->setShortcut(QKeySequence(caption.mid(tab + 1)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.checkable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.mark) {
            action->setIcon(MarkIcon(item.mark));
            action->setIconVisibleInMenu(true);
        } else if (const std::string_view name = item.icon.empty() ? PopupIconName(item.id) : item.icon;
                   !name.empty()) {
            action->setIcon(resources::Icon(name));
        }
    }
}

} // namespace

std::unique_ptr<QMenu> MakePopupMenu(const frame::PopupItems& items, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName("contextMenu");
    menu->setAccessibleName(QStringLiteral("コンテキストメニュー"));
    Fill(*menu, items);
    return menu;
}

int ExecPopupMenu(const frame::PopupItems& items, const QPoint& globalPos, QWidget* parent,
                  bool centreVertically) {
    if (items.empty())
        return 0;
    std::unique_ptr<QMenu> menu = MakePopupMenu(items, parent);
    QPoint at = globalPos;
    if (centreVertically)
        at.ry() -= menu->sizeHint().height() / 2;
    // A screen reader chooses an item by triggering its action, which neither closes the menu nor
    // reaches exec()'s answer: the menu and its submenus take such an item as chosen and close.
    QAction* triggered = nullptr;
    QMenu* top = menu.get();
    std::vector<QMenu*> menus{top};
    for (QMenu* sub : top->findChildren<QMenu*>())
        menus.push_back(sub);
    for (QMenu* each : menus)
        QObject::connect(each, &QMenu::triggered, top, [top, &triggered](QAction* action) {
            triggered = action;
            top->close();
        });
    QAction* chosen = menu->exec(at);
    if (!chosen)
        chosen = triggered;
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace mainwnd
