/*
 * A left-button press and release on one of the main window's three splitter bars becomes a new
 * split position. OnSplitterEvent records in m_splitDrag which bar the press hit. The release on
 * that same bar maps its point into the client area and hands it to EndSplitterDrag, which writes
 * the clamped positions back into the settings and lays the window out again.
 */
#include "mainwnd/widgets/SplitterBars.h"

#include <QMouseEvent>
#include <QWidget>

#include "frame/RunContext.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/MainControls.h"
#include "mainwnd/widgets/WindowLayout.h"

namespace mainwnd {

SplitterBars::SplitterBars(frame::RunContext& run, WindowLayout& layout) : m_run(run), m_layout(layout) {}

bool SplitterBars::OnSplitterEvent(QWidget* bar, QEvent* event) {
    const MainControls* controls = m_layout.controls();
    if (!controls)
        return false;
    SplitDrag mode = SplitDrag::None;
    // The bar is identified by comparing its pointer with the controls of the three split-bar ids;
    // any other widget returns false so the event passes on.
    if (bar == controls->Control(kContentSplitBar))
        mode = SplitDrag::ContentSplit;
    else if (bar == controls->Control(kVerticalSplitBar))
        mode = SplitDrag::Vertical;
    else if (bar == controls->Control(kSideSplitBar))
        mode = SplitDrag::SideSplit;
    if (mode == SplitDrag::None)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_splitDrag = mode;
        return true;
    }
    // A release counts only when the press began on the same bar. A release that lands outside the
    // client area still ends the drag but leaves the split where it was.
    if (event->type() == QEvent::MouseButtonRelease && m_splitDrag == mode) {
        m_splitDrag = SplitDrag::None;
        QWidget* client = m_layout.clientArea();
        // The mouse position is relative to the bar, so it is mapped to client coordinates, which
        // EndSplitterDrag expects.
        const QPoint at = bar->mapTo(client, mouse->position().toPoint());
        if (client->rect().contains(at))
            EndSplitterDrag(mode, at.x(), at.y());
        return true;
    }
    return false;
}

void SplitterBars::EndSplitterDrag(SplitDrag mode, int x, int y) {
    auto& pos = m_run.settings.windowPos;
    // ApplySplitDrop gets all three stored positions and the client height and returns all three,
    // so each is written back even if only one moved.
    const SplitPositions moved =
        ApplySplitDrop(mode, x, y, m_layout.clientArea()->height(),
                       {pos[kPosSideWidth], pos[kPosSideSplit], pos[kPosListBottom]});
    pos[kPosSideWidth] = moved.sideWidth;
    pos[kPosSideSplit] = moved.sideSplit;
    pos[kPosListBottom] = moved.listBottom;
    if (mode == SplitDrag::Vertical && !WindowLayout::kThemedLook)
        m_layout.FillSideTabs();
    // OnSize reads the window positions just written, so it must come after them.
    m_layout.OnSize();
}

} // namespace mainwnd
