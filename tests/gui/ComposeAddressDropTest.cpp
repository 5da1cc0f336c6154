// Rows of the main window's address list dragged into the compose window: dropped on To, Cc or Bcc
// they add the recipients they stand for (a group list its members); other fields and mails are
// refused.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <filesystem>
#include <memory>

#include "common/MailRecords.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Enters the field with `data` and drops it there; whether the drop was taken.
bool DropOn(compose::CEditEdit& field, QMimeData& data) {
    // The events go to the viewport rather than the field itself, because a scroll-area editor
    // such as this one takes drag and drop through its viewport; the centre of the viewport's rect
    // is a point inside the visible text.
    const QPoint at = field.viewport()->rect().center();
    // The enter event comes first, as in a real drag, so the field sees the data and the proposed
    // copy action before the drop arrives.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &drop);
    // The result is the accepted state that the field's drop handling left on the event, so a
    // refused drop reads false here.
    return drop.isAccepted();
}

TEST(ComposeAddressDrop, AddressRowsDroppedOnAnAddressFieldAddTheirRecipients) {
    testsupport::TempDir dir;
    testsupport::ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main = testsupport::StartComposeMain(fixture.data, service, &prompts);
    store::CColorList* address = main->ListControl(store::kAddressListId);
    ASSERT_NE(address, nullptr);
    // The selection is cleared first so that the drag carries only the rows selected by the loop
    // below.
    address->clearSelection();
    for (int row = 0; row < address->model()->rowCount(); ++row)
        address->selectionModel()->select(address->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Two rows are expected: one card and one group list. Every row is selected, so the drag
    // stands for both.
    ASSERT_EQ(address->model()->rowCount(), 2) << "the card and the group list";
    // PrepareFileDrag builds the drag data from the current selection. The same object is dropped
    // on To and then on Bcc.
    std::unique_ptr<QMimeData> drag = address->PrepareFileDrag();
    ASSERT_NE(drag, nullptr);

    common::SendItemRecord record;
    // Reply kind 4 with a To address already filled in, so the drop has to append to existing
    // text.
    record.replyKind = 4;
    record.to = "first@example.jp";
    service.CreateComposeWindow(main->areas().compose, record);
    compose::CMReply& window = *service.window();
    compose::ComposeControls& controls = window.controls();

    EXPECT_TRUE(DropOn(*controls.to, *drag));
    const QString to = controls.to->toPlainText();
    // The address that was already there stays first and is followed by a comma, so the dropped
    // recipients are appended after it.
    EXPECT_TRUE(to.startsWith(QStringLiteral("first@example.jp,"))) << to.toStdString();
    EXPECT_TRUE(to.contains(QStringLiteral("高橋 健 <takahashi@example.net>"))) << to.toStdString();
    // The group list is expanded to its members: one with a display name, one bare, joined by a
    // comma.
    EXPECT_TRUE(to.contains(QStringLiteral("青木 <a@example.net>,b@example.net"))) << to.toStdString();

    EXPECT_TRUE(DropOn(*controls.bcc, *drag));
    const QString bcc = controls.bcc->toPlainText();
    // Bcc starts empty, so the text is the card plus the group's two members. For example
    // "card,member1,member2" splits into 3 pieces; a leading comma would give 4.
    EXPECT_EQ(bcc.split(u',').size(), 3) << "an empty field takes the rows without a leading comma";
    EXPECT_TRUE(bcc.contains(QStringLiteral("高橋 健 <takahashi@example.net>"))) << bcc.toStdString();

    // The subject is read before the drop so the refusal can also be checked as leaving the text
    // unchanged.
    const QString subject = controls.subject->toPlainText();
    EXPECT_FALSE(DropOn(*controls.subject, *drag)) << "only the address fields take rows";
    EXPECT_EQ(controls.subject->toPlainText(), subject);

    // Mails dragged from a list carry files and rows, and are no recipients.
    testsupport::SelectMailInList(*main, fixture.plainMail);
    std::unique_ptr<QMimeData> mails =
        main->ListControl(main->run().view.currentFolderListId)->PrepareFileDrag();
    ASSERT_NE(mails, nullptr);
    const QString cc = controls.cc->toPlainText();
    EXPECT_FALSE(DropOn(*controls.cc, *mails));
    EXPECT_EQ(controls.cc->toPlainText(), cc);
    // The compose window is destroyed explicitly while the main window it was created in still
    // exists.
    service.DestroyComposeWindow();
}

} // namespace
