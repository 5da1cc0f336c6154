#pragma once
// The list control of every list pane (and of several dialogs): shows a ListPane through its
// model, draws its cells in the pane's colours with the list's colour rules, draws the
// empty-list text below the header of an empty list, sorts on a column click and reports
// selection, clicks, double clicks and right clicks to its owner. A dialog-owned list reports
// nothing itself: the dialog takes the view's signals.

#include <QFont>

#include <optional>

#include "store/ListPane.h"
#include "store/widgets/CDragList.h"
#include "store/widgets/ListPaneEvents.h"
#include "store/widgets/ListPaneModel.h"

namespace store {

class CColorList : public CDragList {
    Q_OBJECT
public:
    // Shows `pane` (which must outlive the list); `owner` may be null (dialog lists).
    explicit CColorList(ListPane& pane, ListPaneEvents* owner = nullptr, QWidget* parent = nullptr);

    ListPane& pane() const { return m_pane; }
    ListPaneModel* listModel() const { return m_model; }

    // Takes the pane's colours and column widths again (after its settings were loaded); the
    // list does this by itself whenever its rows and columns are reset.
    void ApplyPaneLook();
    // The main window's second font, for the empty text of the lists that use it.
    void SetSecondFont(const QFont& font) { m_secondFont = font; }
    // A font of its own for the empty text; none: the list's font (or the second font).
    void SetEmptyTextFont(std::optional<QFont> font) { m_emptyTextFont = std::move(font); }

    // Selects that row alone and scrolls it into view; a row out of range clears the selection.
    void SelectSingleRow(int row);

    // The empty-list text that the last paint drew; empty when it drew none.
    const QString& PaintedEmptyText() const { return m_paintedEmptyText; }

protected:
    int DragListId() const override;
    bool MayStartFileDrag() const override;
    bool RowJoinsFileDrag(int row) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnSelectionChanged(const QItemSelection& selected);
    void OnCurrentChanged(const QModelIndex& current);
    void OnDoubleClicked();
    void OnContextMenu(const QPoint& position);
    void OnColumnClicked(int column);
    void OnSectionResized(int column, int newSize);
    void ApplyColumnWidths();
    void PaintEmptyText();
    // Whether selection and click reports go to the owner.
    bool ReportsToOwner() const;
    // The owner's bulk-change flag set for the duration of a change the list makes itself.
    void SetOwnerBulkChange(bool on);
    QList<int> SelectedRowsInOrder() const;
    uint32_t OptionsWord() const { return m_owner ? m_owner->OptionsWord() : 0; }

    ListPane& m_pane;
    ListPaneEvents* m_owner;
    ListPaneModel* m_model;
    std::optional<QFont> m_secondFont;
    std::optional<QFont> m_emptyTextFont;
    QString m_paintedEmptyText;
    bool m_applyingWidths = false;
};

} // namespace store
