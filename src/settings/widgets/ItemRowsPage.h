#pragma once
// What the list-item and tree-item pages share: a list of display-item rows with a check box per
// row (ticked: shown; a required row is ticked for good), the description, width and kind of the
// selected row, and the buttons that switch and move the selected rows. The rules are
// common::DisplayItemRows'; the page only shows them and tells the user what they refuse.

#include <QTreeWidget>

#include <functional>
#include <vector>

#include "common/AppSettings.h"
#include "common/DisplayItemRows.h"
#include "settings/widgets/SetupPage.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

// One table's rows as a list; a click on a row's check box switches the row.
class ItemRowsList : public QTreeWidget {
    Q_OBJECT
public:
    ItemRowsList(const common::DisplayItemCatalogue& catalogue, int table, const QString& name,
                 QWidget* parent = nullptr);

    common::DisplayItemRows& rows() { return m_rows; }
    // Shows the rows again, keeping or setting the selection.
    void Refill();
    void Refill(const std::vector<int>& selected);
    // The selected rows, first first.
    std::vector<int> SelectedRows() const;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    common::DisplayItemRows m_rows;
};

using PromptsSource = std::function<frame::UserPrompts&()>;

class ItemRowsPage : public SetupPage {
    Q_OBJECT
public:
    ItemRowsPage(common::AppSettings& settings, PromptsSource prompts, QWidget* parent);

    // The page's buttons: "表示する", "表示しない", "上へ", "下へ".
    void OnShow();
    void OnHide();
    void OnUp();
    void OnDown();

    QLabel* descriptionLabel() const { return m_description; }
    QLabel* kindLabel() const { return m_kind; }

protected:
    // The list the buttons work on.
    virtual ItemRowsList* currentList() const = 0;
    // Called when a row becomes current: shows its description and kind (and width, where shown).
    virtual void ShowRowDetails(ItemRowsList* list, int row);
    void ClearRowDetails();
    void ConnectList(ItemRowsList* list);
    // The row buttons under the list, and the labels of the selected row, added to `layout`.
    void AddRowControls(QVBoxLayout* layout, bool withWidth);
    void SetWidthShown(bool shown);

    common::AppSettings& m_settings;
    PromptsSource m_prompts;
    QLabel* m_note = nullptr;        // what a change leads to
    QLabel* m_description = nullptr; // the selected row's description
    QLabel* m_widthCaption = nullptr;
    QLabel* m_width = nullptr;
    QLabel* m_kind = nullptr; // "必須項目" or "選択項目"

private:
    void Moved(ItemRowsList* list, const common::DisplayItemRows::Move& move);
};

} // namespace settings
