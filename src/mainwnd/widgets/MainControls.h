#pragma once
// The main window's child controls, made, refreshed and destroyed together and reached by id:
// the button bar, the side panel's controls, the content views' places, the status line, the
// draft, S/MIME and web-mail buttons and the broadcast page. The controls only show and forward:
// clicks come out as command(id), right clicks as rightClicked(id, where).

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "mainwnd/MainLayout.h"
#include "mainwnd/ToolTips.h"

class QWidget;

namespace mainwnd {

class SideTabBar;
struct ControlDef;

// What the controls are made with.
struct MainControlsSetup {
    bool webMail = true;            // the folder tree's web-mail item is on: its buttons exist
    bool broadcast = true;          // the broadcast item is on: the broadcast-only controls exist
    bool themedLook = false;        // the side tabs are the themed ones (1620), else the plain (1621)
    bool contentViewHidden = false; // 1425 shows the "show" image
    int colorStyle = 0;
    int sidePage = 0;  // the side-panel page selected when made
    int sideWidth = 0; // the side panel's width W, which sizes the side tabs
    QFont windowFont;
    QFont mailFont;
    QFont buttonFont;
    // Which of the three signatures have a body: the draft text's menu offers only those.
    std::function<std::array<bool, 3>()> signatureBodies;
};

class MainControls : public QObject {
    Q_OBJECT
public:
    static constexpr int kDestroy = 0;
    static constexpr int kCreate = 1;
    static constexpr int kRefresh = 2;

    // The controls become children of `parent`.
    explicit MainControls(QWidget* parent);
    ~MainControls() override;

    // 1 makes the controls that do not exist yet; 2 gives the existing ones the fonts and
    // colours of `setup`; 0 destroys them all (a second time does nothing).
    void Create(int mode, const MainControlsSetup& setup = {});

    // The control of that id; null when it does not exist.
    QWidget* Control(int id) const;
    template <class T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    // The ids of the existing controls in creation order.
    std::vector<int> Ids() const;

    // The side panel's tab bar of the look in use: the themed 1620 or the plain 1621.
    SideTabBar* SideTabs() const;
    // Refills the three side tabs of the look in use, sized for a side panel `sideWidth` wide,
    // and selects `page` (outside 0-2: 0). Answers the page selected.
    int FillSideTabs(int page, int sideWidth, bool themedLook);
    // The size each side tab gets.
    static QSize SideTabSize(int sideWidth, bool themedLook);

    // Places the controls; ids that do not exist and the pseudo ids below 0 are skipped.
    void ApplyGeometry(const std::map<int, LayoutRect>& rects);
    void SetShown(int id, bool shown);
    void SetEnabled(int id, bool enabled);
    // Tab moves between the existing controls of `ids` in that order.
    void ChainTabOrder(const std::vector<int>& ids);
    void SetButtonIcon(int id, std::string_view iconName);
    // The draft text's insert/overwrite button (1157) shows the mode: pressed while overwriting.
    void ShowInsertMode(bool insert);
    // Gives every themed button the three background colours of the colour style.
    void ApplyStyleColors(int style);
    // Sets the tool tips again, for the texts that depend on the stored IDs, the signatures' names
    // and the look.
    void UpdateToolTips(const ToolTipContext& context);

signals:
    void command(int id);
    void rightClicked(int id, QPoint globalPos);
    // The user chose another side-panel page.
    void sidePageChanged(int page);
    // The web-mail tab bar's selected tab changed.
    void webTabChanged(int index);
    // The user chose an entry of a drop-down (1287, 1204, 1182).
    void activated(int id, int index);
    // The broadcast interval was stepped.
    void valueChanged(int id, int value);

private:
    QWidget* Make(const ControlDef& def, const MainControlsSetup& setup);
    void Forward(const ControlDef& def, QWidget* widget);
    void Describe(const ControlDef& def, QWidget* widget);
    void Refresh(const ControlDef& def, QWidget* widget, const MainControlsSetup& setup);
    void DestroyAll();

    QWidget* m_parent;
    std::vector<int> m_order; // the ids of the controls made, in creation order
    std::map<int, QPointer<QWidget>> m_controls;
    bool m_themedLook = false;
    bool m_fillingTabs = false;
    ToolTipContext m_toolTipContext;
};

} // namespace mainwnd
