#pragma once
// CListBoxEBX: the list that opens under an address field while the user types, offering
// address-book entries and group lists. It never acts on a choice itself: every choice, cancel,
// click and typed character goes back to its field through `notify`.

#include <QListWidget>

#include <optional>

namespace compose {

// What the list tells its field.
enum class CompletionNotice {
    kChosen = 1,   // value: the current row, -1 when none (Enter)
    kCancel = 2,   // Esc, or the list is going away
    kTyped = 3,    // value: the character typed while the list had the focus
    kPressed = 4,  // left button down, before the click moves the selection
    kReleased = 5, // left button up, after it
};

// The record of each item.
struct CompletionItem {
    static constexpr int kSystemColor = 17000000; // the system's window (text) colour
    int background = kSystemColor;                // COLORREF 0x00BBGGRR
    int textColor = kSystemColor;
    int format = 0;
    int groupRow = 0; // 0: an address; a group list: its address-list row plus 1
};

class CListBoxEBX : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxEBX(QWidget* parent = nullptr);
    ~CListBoxEBX() override;

    // -1 when the list is empty; index -1 means the current row; an index outside the rows -1.
    int GetValidIndex(int index) const;
    std::optional<CompletionItem> GetItemRecord(int index) const;
    // Inserts at `index` (0..count); the new item's index, -1 for an index outside that range.
    int InsertItem(const QString& text, int index, const CompletionItem& record);
    bool DeleteItem(int index);
    void DeleteAllItems();
    // The height the field asks for (0: measured from the font); items are 6 pixels taller.
    void SetItemHeight(int height) { m_itemHeight = height; }
    int ItemHeight() const;

signals:
    void notify(int code, int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_itemHeight = 0;
};

} // namespace compose
