#pragma once
// The FTP dialog's list of the server folder: its columns and the data its rows keep, the rows'
// sort order, local files dropped on it, and rows dragged out of it (their files are downloaded
// first, so the dialog starts that drag).

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>

#include <functional>

namespace transport {

enum FtpColumn { kFtpName, kFtpTime, kFtpSize, kFtpType };
inline constexpr int kFtpFolderRole = Qt::UserRole;
inline constexpr int kFtpNameRole = Qt::UserRole + 1;
inline constexpr int kFtpSizeRole = Qt::UserRole + 2;
inline constexpr int kFtpMaxNameLength = 260;

inline bool IsFtpFolderRow(const QTreeWidgetItem* item) {
    return item->data(kFtpName, kFtpFolderRole).toBool();
}

// Rows sort by the clicked column: names keep folders apart from files first, sizes by number,
// the rest by text.
class FtpRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kFtpName;
        if (column == kFtpName && IsFtpFolderRow(this) != IsFtpFolderRow(&other))
            return IsFtpFolderRow(this);
        if (column == kFtpSize)
            return data(kFtpSize, kFtpSizeRole).toULongLong() <
                   other.data(kFtpSize, kFtpSizeRole).toULongLong();
        return text(column) < other.text(column);
    }
};

class FtpFileList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(const QStringList&)> onFilesDropped;
    std::function<void(const QList<QTreeWidgetItem*>&)> onDragOut;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
    void startDrag(Qt::DropActions) override {
        if (onDragOut)
            onDragOut(selectedItems());
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        // Rows of this list dragged back onto it are files it just downloaded.
        if (event->source() == this) {
            event->ignore();
            return;
        }
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        event->acceptProposedAction();
        if (onFilesDropped && !paths.isEmpty())
            onFilesDropped(paths);
    }
};

} // namespace transport
