#pragma once
// The list-item page of the settings dialog: one tab per kind of list (received, trash, address
// list, drafts), each listing its columns in display order to switch on or off and move. The
// page works on its own rows until OK; the reset buttons put the settings' tables back to their
// defaults at once (a Cancel of the dialog puts back the snapshot taken before it, tables too).

#include <array>

#include "settings/widgets/ItemRowsPage.h"

class QTabBar;
class QStackedWidget;

namespace settings {

class CSetList : public ItemRowsPage {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;
    // "LastCond"'s eighth number: the tab the page opens at.
    static constexpr size_t kRememberedTabSlot = 7;

    CSetList(common::AppSettings& settings, PromptsSource prompts, QWidget* parent = nullptr);
    // Remembers the tab it was left on, whatever closed the dialog.
    ~CSetList() override;

    void Load() override;
    bool Store() override;

    // "初期値に戻す": the shown tab's table; "全てを初期値": all four. Each asks first.
    void OnReset();
    void OnResetAll();

    QTabBar* tabBar() const { return m_tabs; }
    ItemRowsList* list(int tab) const { return m_lists.at(static_cast<size_t>(tab)); }

protected:
    ItemRowsList* currentList() const override;

private:
    void ShowTab(int tab);

    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    QLabel* m_appliesTo;
    std::array<ItemRowsList*, kTabCount> m_lists{};
};

} // namespace settings
