#pragma once
// What a drop carries: the local files among its URLs, and the rows of a list dragged inside the
// program.

#include <QStringList>

#include <optional>

#include "store/ListRowDrag.h"

class QMimeData;

namespace store {

// The local files of the drop's URL list, in their order; empty for a drop without files.
QStringList LocalFiles(const QMimeData* data);
// The list rows a drag inside the program carries; nothing for other data.
std::optional<ListRowDrag> DraggedRows(const QMimeData* data);
// `data` made to carry `drag` as well.
void SetDraggedRows(QMimeData& data, const ListRowDrag& drag);

} // namespace store
