// The broadcast page's places: the roster half above (roster choice, the two lists with the
// buttons between them, the send buttons and the interval), the body half below (body choice and
// its buttons, the mail's fields, the attachments on the right), over the window's list area.

#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

// Nothing is placed until the lists exist and the page is shown. All positions are in the
// coordinates of the roster list's parent widget.
void BroadcastPage::LayoutBroadcastPage() {
    if (!m_rosterList || !PageShown())
        return;
    QWidget* page = m_rosterList->parentWidget();
    // The area right of the folder tree: where the window's list stack and content view lie.
    QRect area = page->rect();
    // Only the left and top edges move to the list stack's; the right and bottom stay at the
    // page's edges, so the area narrows and shortens.
    if (auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("listStack"));
        stack && stack->geometry().isValid() && stack->width() > 0) {
        area.setLeft(stack->geometry().left());
        area.setTop(stack->geometry().top());
    }
    const int x0 = area.left(), y0 = area.top();
    // Each size is at least 400, so a small window lets controls run past its edge instead of
    // getting negative sizes.
    const int width = std::max(area.width(), 400);
    const int height = std::max(area.height(), 400);
    const auto place = [this](int id, int x, int y, int w, int h) {
        if (QWidget* control = m_port.Control(id))
            control->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    };
    using namespace frame;

    // Roster half.
    const int upper = height / 2;
    place(kBcRosterCaption, x0, y0, width, 20);
    place(kBcRosterCombo, x0 + 5, y0 + 25, 200, 23);
    place(kBcBrowseRoster, x0 + 210, y0 + 25, 68, 23);
    place(kBcUnique, x0 + 283, y0 + 25, 68, 23);
    // Two lists and the 45-wide button column fill the width with 5 of space at each gap and edge.
    // For width 800: column 367, roster 5–372, buttons 377–422, send box 427–794.
    const int column = (width - 65) / 2;
    const int listTop = y0 + 55;
    // The lists start 55 below the top, and their labels sit 3 below them; for height 600 the
    // upper half is 300 and the lists are 215 tall.
    const int listHeight = upper - 85;
    m_rosterList->setGeometry(x0 + 5, listTop, column, listHeight);
    place(kBcRosterLabel, x0 + 5, listTop + listHeight + 3, column, 20);
    const int buttons = x0 + 10 + column;
    place(kBcCopySelection, buttons, listTop + 20, 45, 38);
    place(kBcCopyRoster, buttons, listTop + 60, 45, 38);
    place(kBcStop, buttons, listTop + 100, 45, 38);
    const int boxLeft = buttons + 50;
    m_boxList->setGeometry(boxLeft, listTop, column, listHeight);
    place(kBcSendBoxLabel, boxLeft, listTop + listHeight + 3, column, 20);
    place(kBcPreview, boxLeft, y0 + 25, 80, 23);
    place(kBcSendBox, boxLeft + 85, y0 + 25, 70, 23);
    place(kBcClearBox, boxLeft + 160, y0 + 25, 70, 23);
    // The interval's spin box, edit and label are lined up leftward from 5 inside the right edge.
    const int right = x0 + width - 5;
    place(kBcIntervalSpin, right - 15, y0 + 25, 15, 23);
    place(kBcInterval, right - 45, y0 + 25, 28, 23);
    place(kBcIntervalLabel, right - 132, y0 + 25, 85, 23);

    // Body half.
    const int y1 = y0 + upper;
    place(kBcBodyCaption, x0, y1, width, 20);
    // The body block is at most 620 wide and leaves at least 200 for the attachments. For width
    // 800 it is 600, so the combo gets 230, never less than 120.
    const int body = std::min(620, width - 200);
    int x = x0 + 5;
    const int comboWidth = std::max(body - 370, 120);
    place(kBcBodyCombo, x, y1 + 25, comboWidth, 23);
    x += comboWidth + 5;
    for (int id : {kBcBrowseBody, kBcNewBody, kBcChangeBody, kBcDeleteBody}) {
        place(id, x, y1 + 25, 70, 23);
        x += 73;
    }
    place(kBcLog, x, y1 + 25, 75, 23);
    const int fieldLeft = x0 + 70;
    const int fieldWidth = body - 65;
    const int rows[][2] = {
        {kBcSenderLabel, kBcSender}, {kBcRecipientLabel, kBcRecipient}, {kBcSubjectLabel, kBcSubject}};
    int y = y1 + 55;
    for (const auto& row : rows) {
        place(row[0], x0 + 5, y, 65, 25);
        // The recipient field is 65 narrower, which leaves room for the honorific check placed at
        // y1+85, the recipient row.
        place(row[1], fieldLeft, y, row[1] == kBcRecipient ? fieldWidth - 65 : fieldWidth, 25);
        y += 30;
    }
    place(kBcHonorific, fieldLeft + fieldWidth - 60, y1 + 85, 60, 25);
    place(kBcBodyLabel, x0 + 5, y, 65, 25);
    // The body edit runs from below the subject row to 5 above the area's bottom.
    place(kBcBody, fieldLeft, y, fieldWidth, y0 + height - y - 5);
    place(kBcAttachmentsLabel, fieldLeft + fieldWidth + 10, y1 + 55, 100, 20);
    // The attachments run from 10 right of the fields to the right edge, and from y1+78 down to 5
    // above the bottom.
    place(kBcAttachments, fieldLeft + fieldWidth + 10, y1 + 78, right - (fieldLeft + fieldWidth + 10),
          y0 + height - y1 - 83);
}

} // namespace addressbook
