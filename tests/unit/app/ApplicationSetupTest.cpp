#include "app/ApplicationSetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// The application object the whole program shares, set up as the program's start does.
QApplication* g_application = nullptr;

TEST(ApplicationSetupTest, QtsOwnDialogsSpeakJapanese) {
    ASSERT_TRUE(app::SetUpApplication(*g_application)) << "Qt's Japanese translations are missing";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));

    // A desktop's own file chooser would follow the desktop's language, not ours: the choosers
    // are Qt's widgets, with the translated labels.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    QFileDialog chooser;
    const auto* label = chooser.findChild<QLabel*>("fileNameLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("ファイル名(&N):"));

    // Whatever the desktop's language, the calendar names its days in Japanese.
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("月"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    g_application = &application;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
