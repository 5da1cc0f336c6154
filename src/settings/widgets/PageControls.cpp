/*
 * Builds the pages' shared controls: each button takes its `id` as object name and its caption,
 * passed through `AccessibleCaption`, as accessible name. The two limit texts put the limit into
 * their `%1`, and the selection helper turns a list's selection into row numbers.
 */
#include "settings/widgets/PageControls.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

#include "frame/widgets/AccessibleNames.h"

namespace settings {

using frame::AccessibleCaption;

QCheckBox* MakeCheckBox(const QString& caption, const char* id, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setAccessibleName(AccessibleCaption(caption));
    return box;
}

QRadioButton* MakeRadioButton(const QString& caption, const char* id, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAccessibleName(AccessibleCaption(caption));
    return button;
}

QPushButton* MakeButton(const QString& caption, const char* id, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAccessibleName(AccessibleCaption(caption));
    return button;
}

QString LimitReachedText(int limit) {
    return QString::fromUtf8("設定数の最大値 %1　を超えました。").arg(limit);
}

QString LimitNoteText(int limit) {
    return QString::fromUtf8("最大 %1件登録できます").arg(limit);
}

std::vector<int> SelectedRowsLastFirst(const QTreeWidget* list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Descending, so erasing by index from the first entry keeps the later ones valid; example:
    // selected rows 1, 4, 2 come back as 4, 2, 1.
    std::sort(rows.rbegin(), rows.rend());
    return rows;
}

} // namespace settings
