#pragma once
// What a drop from another program carries: the local files among its URLs.

#include <QStringList>

class QMimeData;

namespace store {

// The local files of the drop's URL list, in their order; empty for a drop without files.
QStringList LocalFiles(const QMimeData* data);

} // namespace store
