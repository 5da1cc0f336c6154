/*
 * Converts between QMimeData and the program's own types: local file paths taken from a drop's
 * URLs, and list rows stored under kListRowDragMimeType with EncodeListRowDrag and read back with
 * DecodeListRowDrag.
 */
#include "store/widgets/DropData.h"

#include <QMimeData>
#include <QUrl>

namespace store {

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files, or whose local path is empty, are left out.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    return files;
}

std::optional<ListRowDrag> DraggedRows(const QMimeData* data) {
    if (!data || !data->hasFormat(kListRowDragMimeType))
        return std::nullopt;
    const QByteArray bytes = data->data(kListRowDragMimeType);
    return DecodeListRowDrag(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void SetDraggedRows(QMimeData& data, const ListRowDrag& drag) {
    data.setData(kListRowDragMimeType, QByteArray::fromStdString(EncodeListRowDrag(drag)));
}

} // namespace store
