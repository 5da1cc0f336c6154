// The file chooser speaks Japanese where Qt's translations leave English: a folder's type and the
// dates of the file list follow the program's language, whatever the desktop's.

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTest>

#include <fstream>

#include "frame/widgets/FileChooser.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

TEST(FileChooserTest, AFolderAndTheDatesReadInJapanese) {
    testsupport::EnsureQtApp();
    // The previous default locale is restored at scope exit, even when an assertion returns early,
    // so later tests do not inherit Japanese.
    struct KeepLocale {
        QLocale before;
        ~KeepLocale() { QLocale::setDefault(before); }
    } keep;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); // as the program's start does
    testsupport::TempDir dir;
    // A subfolder and a file give the list one row of each type to compare.
    std::filesystem::create_directory(dir.path() / "sub");
    std::ofstream(dir.path() / "a.eml") << "Subject: a\r\n\r\nbody\r\n";

    QFileDialog dialog(nullptr, QStringLiteral("メールファイルの選択"),
                       QString::fromStdString(dir.path().string()));
    frame::SpeakJapanese(dialog);
    auto* files = dialog.findChild<QFileSystemModel*>();
    QAbstractProxyModel* shown = dialog.proxyModel();
    ASSERT_NE(files, nullptr);
    ASSERT_NE(shown, nullptr);
    // Looks up the row by path in the file model and maps it through the proxy to what the list
    // shows; column 0 is the name, 2 the type and 3 the date.
    auto cell = [&](const char* name, int column) {
        const QModelIndex source = files->index(QString::fromStdString((dir.path() / name).string()), column);
        return shown->mapFromSource(source).data().toString();
    };
    // QFileSystemModel fills its rows in the background, so the test waits until the folder's date
    // cell has text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell("sub", 3).isEmpty(); }));
    EXPECT_EQ(cell("sub", 2), QStringLiteral("フォルダー"));
    EXPECT_NE(cell("a.eml", 2), QStringLiteral("フォルダー"));
    const QDateTime changed =
        QFileInfo(QString::fromStdString((dir.path() / "a.eml").string())).lastModified();
    // The expected date is the file's modification time in the Japanese locale's short format.
    EXPECT_EQ(cell("a.eml", 3), QLocale(QLocale::Japanese).toString(changed, QLocale::ShortFormat));
    EXPECT_EQ(cell("a.eml", 0), QStringLiteral("a.eml")) << "the other columns stay Qt's";
}

} // namespace
