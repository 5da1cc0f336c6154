#include "store/widgets/FaviconLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace store {

namespace {
constexpr int kRowImageSide = 16;
}

QIcon LoadFavicon(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kFaviconMaxFileBytes)
        return {};
    // Read one byte past the cap, so a file that grew since its size was asked is refused too.
    QByteArray bytes = file.read(kFaviconMaxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kFaviconMaxFileBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(1); // megabytes: a 256 x 256 image in 32 bits needs a quarter
    const QSize announced = reader.size();
    if (announced.isValid() && (announced.width() > kFaviconMaxSide || announced.height() > kFaviconMaxSide))
        return {};
    const QImage image = reader.read();
    if (image.isNull() || image.width() > kFaviconMaxSide || image.height() > kFaviconMaxSide)
        return {};
    return QIcon(QPixmap::fromImage(
        image.scaled(kRowImageSide, kRowImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace store
