#pragma once
// The tree-item page of the settings dialog: the folder tree's items in display order, to switch
// on or off and move. The page works on its own rows until OK; "初期値に戻す" puts the settings'
// tree table back to its defaults at once (a Cancel of the dialog puts back the snapshot taken
// before it). Switching an item on or off ends the run after OK, which the settings run asks.

#include "settings/widgets/ItemRowsPage.h"

namespace settings {

class CSetTree : public ItemRowsPage {
    Q_OBJECT
public:
    CSetTree(common::AppSettings& settings, PromptsSource prompts, QWidget* parent = nullptr);

    void Load() override;
    bool Store() override;
    // "初期値に戻す", without asking.
    void OnReset();

    ItemRowsList* list() const { return m_list; }

protected:
    ItemRowsList* currentList() const override { return m_list; }

private:
    ItemRowsList* m_list;
};

} // namespace settings
