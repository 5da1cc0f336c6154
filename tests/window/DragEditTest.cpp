// Files and text dropped on an edit field.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "store/widgets/CDragEdit.h"
#include "support/QtApp.h"

namespace {

// Returns a new QMimeData that the caller owns, with each path as a local file URL; the tests keep
// it in a unique_ptr.
QMimeData* Files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Sends the whole drop to `target`; answers whether its entry was accepted.
bool Drop(QWidget* target, QMimeData* data) {
    // The drop is sent even if the entry was refused, and the result reports only whether the
    // entry was accepted as a copy.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
}

} // namespace

TEST(DragEdit, DroppedFilesGoToTheCallbackInOrderUntilItSaysStop) {
    testsupport::EnsureQtApp();
    store::CDragEdit edit;
    std::vector<std::string> taken;
    edit.dropTarget().SetFileDropCallback([&](const std::string& path) {
        taken.push_back(path);
        // The callback returns whether to go on: after "/tmp/b.txt" the size is 2, it returns
        // false, and "/tmp/c.txt" is never passed in.
        return taken.size() < 2;
    });
    std::unique_ptr<QMimeData> files(Files({"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"}));
    EXPECT_TRUE(Drop(edit.viewport(), files.get()));
    EXPECT_EQ(taken, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
    EXPECT_TRUE(edit.toPlainText().isEmpty()) << "a file drop puts no text into the field";
}

TEST(DragEdit, AFieldWithoutCallbackAcceptsFilesAndChangesNothing) {
    testsupport::EnsureQtApp();
    QLineEdit field;
    // The target is registered on a plain QLineEdit and given no file callback.
    store::CEditOleDropTarget target;
    target.Register(&field);
    std::unique_ptr<QMimeData> files(Files({"/tmp/a.txt"}));
    EXPECT_TRUE(Drop(&field, files.get()));
    EXPECT_TRUE(field.text().isEmpty());
}

TEST(DragEdit, DroppedTextIsTheEditsOwn) {
    testsupport::EnsureQtApp();
    store::CDragEdit edit;
    bool called = false;
    // The assignment makes the lambda return true; called stays false because dropped text never
    // reaches the file callback.
    edit.dropTarget().SetFileDropCallback([&](const std::string&) { return called = true; });
    QMimeData text;
    text.setText("こんにちは");
    // The result is not checked here; what matters is that the edit inserted the text itself.
    Drop(edit.viewport(), &text);
    EXPECT_FALSE(called);
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("こんにちは"));
}
