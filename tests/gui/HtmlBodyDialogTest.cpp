// The HTML body defaults dialog: a page's body tag fills the controls, the controls' values go into
// the new body tag and read back through the parser, the preview shows the sample page with
// editing off, and the size arrows, colour fields, font list and defaults keep to their limits.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <unistd.h>

#include "compose/BodyTagParser.h"
#include "compose/widgets/CHtmlBody.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using compose::BodyDefaults;
using compose::CHtmlBody;

namespace {

void App() {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// A body tag in the program's form, with the weight as valid CSS.
std::string TestBodyTag(int points, const std::string& font, uint32_t background, uint32_t text,
                        const std::string& image, const std::string& weight) {
    // Builds the tag from its values so the tests fix the tag's format. Colour fields hold the
    // stored value with its bytes reversed: "0000ff" reads back as 0xFF0000, and "f5e7fc" as
    // 0xFCE7F5.
    std::string tag = "<BODY style=\"font-size: " + std::to_string(points) + "pt; font-weight: " + weight +
                      "; font-family: '" + font + "';\" bgColor=#" + compose::ColorToHex(background) +
                      " text=#" + compose::ColorToHex(text);
    if (!image.empty())
        tag += " background=\"file://" + image + "\"";
    return tag + ">";
}

// A page whose body tag carries every value the dialog edits: size, weight, font, both colours and
// a background image.
const char* kPage =
    "<HTML><HEAD><META content=Author name=\"Velmarquist\">\r\n</HEAD>\r\n"
    "<BODY style=\"font-size: 14pt; font-weight: bolder; font-family: 'Beta';\" "
    "bgColor=#f5e7fc text=#a52a2a background=\"file:///tmp/bg.gif\">\r\n<div>x</div></BODY></HTML>";

class HtmlBodyDialogTest : public ::testing::Test {
protected:
    // Constructed first, since members are built in declaration order and the dialog needs the
    // application.
    struct AppFirst {
        AppFirst() { App(); }
    } appFirst;
    testsupport::TempDir dir;
    // 10 is the point size the defaults button restores.
    CHtmlBody dialog{10, dir.path(), TestBodyTag};

    // Returns the first child of type T with this accessible name, or nullptr.
    template <typename T> T* Find(const QString& name) {
        for (T* widget : dialog.findChildren<T*>())
            if (widget->accessibleName() == name)
                return widget;
        return nullptr;
    }
    // The size is typed into the line edit inside the dialog's PointSizeBox.
    QLineEdit* SizeField() { return dialog.findChild<compose::PointSizeBox*>()->edit(); }
};

TEST_F(HtmlBodyDialogTest, APagesValuesFillTheControlsAndComeBackThroughTheBodyTag) {
    dialog.SetFontList({"Alpha", "Beta", "", "Gamma"});
    dialog.SetPage(kPage);
    QComboBox* font = Find<QComboBox>("フォント");
    QComboBox* weight = Find<QComboBox>("太さ");
    ASSERT_TRUE(font && weight);
    // "Alpha" and "Beta" are copied; the empty entry stops the copy, so "Gamma" is left out.
    EXPECT_EQ(font->count(), 2); // copied up to the first empty entry
    EXPECT_EQ(font->currentText(), "Beta");
    EXPECT_EQ(weight->currentText(), "やや太い");
    EXPECT_EQ(SizeField()->text(), "14");
    EXPECT_EQ(Find<QLineEdit>("背景画像")->text(), "/tmp/bg.gif");
    EXPECT_EQ(Find<QLineEdit>("背景色")->text(), "f5e7fc");
    EXPECT_EQ(Find<QLineEdit>("文字色")->text(), "a52a2a");

    Find<QLineEdit>("文字色")->setText("0000ff");
    weight->setCurrentIndex(1);
    font->setCurrentIndex(0);
    SizeField()->setText("9");
    // Accepting builds the new values and tag from the controls.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    BodyDefaults back;
    // The tag is wrapped in <html> so the parser sees a page. Each value changed above must come
    // back, and the untouched image and background colour must stay.
    compose::ParseBodyTag("<html>" + dialog.BodyTag() + "</html>", back);
    EXPECT_EQ(back.textColor, 0xFF0000u);
    EXPECT_EQ(back.backgroundColor, 0xFCE7F5u);
    EXPECT_EQ(back.points, 9);
    EXPECT_EQ(back.fontName, "Alpha");
    EXPECT_EQ(back.weight, "bold");
    EXPECT_EQ(back.backgroundImage, "/tmp/bg.gif");

    // The preview shows the sample page with the tag, not editable.
    compose::CHtmlEditCtrl2* preview = dialog.preview();
    // The preview loads asynchronously. It must show the sample page from the dialog's folder with
    // editing off.
    ASSERT_TRUE(testsupport::WaitFor([&] { return preview->HasDocument(); }));
    EXPECT_FALSE(preview->EditMode());
    EXPECT_EQ(preview->PagePath(), dir.path() / CHtmlBody::kPreviewFileName);
    std::string html;
    bool done = false;
    preview->GetDocumentHtml([&](bool, std::string text) {
        html = std::move(text);
        done = true;
    });
    ASSERT_TRUE(testsupport::WaitFor([&] { return done; }));
    EXPECT_NE(html.find("背景画像のサンプル"), std::string::npos) << html;
    EXPECT_NE(html.find("0000ff"), std::string::npos) << html;
}

TEST_F(HtmlBodyDialogTest, UnknownFontShortColourAndDefaultsKeepWhatTheyShould) {
    dialog.SetFontList({"Alpha"});
    dialog.SetPage(kPage);
    // A font missing from the list leaves no selection, yet the value "Beta" is kept.
    EXPECT_EQ(Find<QComboBox>("フォント")->currentIndex(), -1); // "Beta" is not in the list
    // Five hex digits are not a colour, so the page's background colour survives.
    Find<QLineEdit>("背景色")->setText("12345");                // five characters: no colour
    dialog.accept();
    EXPECT_EQ(dialog.Values().fontName, "Beta");
    EXPECT_EQ(dialog.Values().backgroundColor, 0xFCE7F5u);
    EXPECT_NE(dialog.BodyTag().find("'Beta'"), std::string::npos);

    // Restoring defaults resets size, weight, colours and image but leaves the font name as it
    // was.
    Find<QPushButton>("初期値に戻す")->click();
    EXPECT_EQ(dialog.Values().fontName, "Beta");
    EXPECT_EQ(dialog.Values().points, 10);
    EXPECT_EQ(dialog.Values().weight, "normal");
    EXPECT_EQ(dialog.Values().backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(dialog.Values().backgroundImage, "");
    EXPECT_EQ(Find<QLineEdit>("文字色")->text(), "000000");
}

TEST_F(HtmlBodyDialogTest, TheSizeArrowsStayWithinOneToAHundred) {
    auto* spin = dialog.findChild<compose::PointSizeBox*>();
    // Each case types a text, steps the arrows, and expects the shown size. Steps keep to 1..100:
    // "100"+1 stays 100, "1"-1 stays 1. Text that is not a number gives 1. "250"-1 gives 249, and
    // "12pt"+1 gives 13.
    struct Case {
        const char* typed;
        int steps;
        const char* shown;
    } cases[] = {{"100", 1, "100"}, {"99", 1, "100"},   {"1", -1, "1"},   {"abc", -1, "1"},
                 {"abc", 1, "1"},   {"250", -1, "249"}, {"12pt", 1, "13"}};
    for (const Case& c : cases) {
        SizeField()->setText(c.typed);
        spin->stepBy(c.steps);
        EXPECT_EQ(SizeField()->text(), c.shown) << c.typed << " " << c.steps;
    }
    // The last case left 13, so the values follow each change without an accept.
    EXPECT_EQ(dialog.Values().points, 13); // every change rebuilt the values
}

TEST(HtmlBodyDialogRunTest, OkAnswersTheNewTagAndCancelNothing) {
    App();
    testsupport::TempDir dir;
    QWidget parent;
    testsupport::RecordingPrompts prompts;
    // The recorder accepts the dialog it is handed, so the run answers the tag built from the
    // page's values.
    prompts.answerDialog = [](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    };
    const std::optional<std::string> tag =
        compose::RunHtmlBodyDialog(prompts, &parent, kPage, {"Beta"}, 10, dir.path(), TestBodyTag);
    ASSERT_TRUE(tag);
    EXPECT_NE(tag->find("font-size: 14pt; font-weight: bolder; font-family: 'Beta'"), std::string::npos)
        << *tag;
    // With no answer function the dialog counts as rejected, and the run gives no tag. Both runs
    // are recorded by class name.
    prompts.answerDialog = nullptr; // rejected
    EXPECT_FALSE(compose::RunHtmlBodyDialog(prompts, &parent, kPage, {}, 10, dir.path(), TestBodyTag));
    EXPECT_EQ(prompts.dialogs, (std::vector<std::string>{"compose::CHtmlBody", "compose::CHtmlBody"}));
}

} // namespace
