#pragma once
// The window's pages and layout: which list and view it shows, its controls' texts and places,
// its fonts.

#include <string>

namespace frame {

class LayoutPort {
public:
    virtual ~LayoutPort() = default;

    // Shows a view kind's list (force: also when it is shown); true when the page changed.
    virtual bool SwitchToList(int viewKind, bool force, bool selectTree) = 0;
    virtual void SwitchView(int view) = 0;
    virtual void UpdateButtonBar() = 0;
    virtual void SetControlShown(int id, bool shown) = 0;
    // The text a control shows (a separator, a label, a button).
    virtual void SetControlText(int id, const std::string& text) = 0;
    // The content view's controls after its state changed.
    virtual void UpdateContentViewControls() = 0;
    // The panes placed again after a part of the window was shown or hidden; whether the layout
    // gives the content view room.
    virtual void RelayoutPanes() = 0;
    // The client area's controls placed again for its size; the panes again after the tool view
    // was shown or hidden; the mail view's controls after the mail font's size changed.
    virtual void OnSize() = 0;
    virtual void RefreshToolView() = 0;
    virtual void ApplyMailFontSize() = 0;
    virtual bool IsContentBrowserLaidOut() const = 0;
    // The whole window laid out again, the folder tree's counts with it.
    virtual void LayoutWindow() = 0;
    // The fonts made again from the settings and given to the controls and lists.
    virtual void ApplyFontSettings() = 0;
};

} // namespace frame
