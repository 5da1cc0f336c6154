#pragma once
// A list of one-line items, 16 pixels high, each with an image from the list's images: the
// settings dialog's page list. An item's data is the index of its image (-1 none); items whose
// data is 0 are indented under the one before them.

#include <QList>
#include <QListWidget>
#include <QPixmap>

namespace frame {

class CIconListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kNoImage = -1;

    explicit CIconListBox(QWidget* parent = nullptr);

    // The images the items show by index (none: the text starts at the left edge).
    void SetImageList(const QList<QPixmap>& images);
    const QList<QPixmap>& imageList() const { return m_images; }
    // Inserts an item at `index` (at the end when out of range) showing image `imageIndex`;
    // answers the row it took.
    int InsertItem(int index, const QString& text, int imageIndex);
    // The item's image index (its data); -1 when none or no such item.
    int ItemData(int row) const;
    // Whether tabs in the texts are expanded to tab stops.
    void SetTabStops(bool on);
    bool tabStops() const { return m_tabStops; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPixmap> m_images;
    bool m_tabStops = false;
};

} // namespace frame
