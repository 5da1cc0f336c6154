// The colour edits of the folder customisation: decimal and hexadecimal texts, and the update
// guard that keeps the editor's own writes from feeding back.

#include "store/FolderColorEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using store::FolderColor;
using store::FolderColorEditor;

namespace {

// Each decimal text is read by its leading digits and only its low 8 bits are kept: "257" gives 1,
// "511" gives 255, "999" gives 999 - 3*256 = 231, "300" gives 44, and "-1" gives 255. Empty or
// unreadable texts give 0, and "12a" stops at the letter and gives 12.
TEST(FolderColorEditorTest, ReadsDecimalAndHexadecimalTexts) {
    struct DecimalCase {
        const char* red;
        const char* green;
        const char* blue;
        FolderColor color;
    } const decimals[] = {
        {"0", "128", "255", {0, 128, 255}},
        {"256", "257", "511", {0, 1, 255}}, // the low 8 bits
        {"", "x", "12a", {0, 0, 12}},
        {"-1", "999", "300", {255, 231, 44}},
    };
    for (const DecimalCase& c : decimals)
        EXPECT_EQ(store::ColorFromDecimalTexts(c.red, c.green, c.blue), c.color)
            << c.red << c.green << c.blue;

    // The start colour supplies every channel whose hexadecimal pair is missing or unreadable, so
    // an empty text returns it unchanged.
    const FolderColor start{1, 2, 3};
    struct HexCase {
        const char* text;
        FolderColor color;
    } const hexes[] = {
        {"ff8000", {255, 128, 0}}, {"FfA0b1", {255, 160, 177}},
        {"ff", {255, 2, 3}},       // pairs not typed yet keep their channel
        {"ff80g0", {255, 128, 3}}, // an unreadable pair too
        {"", {1, 2, 3}},
    };
    for (const HexCase& c : hexes)
        EXPECT_EQ(store::ColorFromHexText(c.text, start), c.color) << c.text;
    EXPECT_EQ(store::FormatHexColor({10, 0, 255}), "0a00ff");
}

// The edits of a dialog whose change notices come straight back into the editor, as a line
// edit's textChanged does.
class EchoingEdits {
public:
    // The editor writes through this callback, which stores the text, counts the write and passes
    // it straight back to OnEdited, as a connected textChanged would. echoesTaken counts the
    // echoes OnEdited accepted.
    EchoingEdits()
        : editor([this](store::ColorEdit edit, const std::string& text) {
              texts[edit] = text;
              ++writes;
              if (editor.OnEdited(edit, text))
                  ++echoesTaken;
          }) {}

    // Stands for the user typing: the text is stored and reported without being counted as a
    // write.
    void type(store::ColorEdit edit, const std::string& text) {
        texts[edit] = text;
        editor.OnEdited(edit, text);
    }

    std::array<std::string, store::kColorEditCount> texts;
    int writes = 0;
    int echoesTaken = 0;
    // Declared after texts and the counters, so those already exist when the editor is built with
    // a callback that captures this.
    FolderColorEditor editor;
};

TEST(FolderColorEditorTest, TypingUpdatesTheOtherEditsWithoutFeedback) {
    EchoingEdits edits;
    // Four edits per colour, three decimal and one hexadecimal, so setting both colours writes 8
    // times.
    edits.editor.SetColors({255, 255, 255}, {0, 0, 0});
    EXPECT_EQ(edits.writes, 8);
    EXPECT_EQ(edits.texts[store::kBackHexEdit], "ffffff");
    EXPECT_EQ(edits.texts[store::kTextBlueEdit], "0");

    edits.writes = 0;
    // "256" keeps its low 8 bits, 0, as the red channel. Both hexadecimal edits are rewritten, but
    // the typed decimal edit is left alone.
    edits.type(store::kBackRedEdit, "256");
    EXPECT_EQ(edits.editor.background(), (FolderColor{0, 255, 255}));
    EXPECT_EQ(edits.texts[store::kBackHexEdit], "00ffff");
    EXPECT_EQ(edits.texts[store::kBackRedEdit], "256") << "the typed edit is not rewritten";
    EXPECT_EQ(edits.writes, 2) << "only the hexadecimal edits";

    edits.writes = 0;
    // A hexadecimal entry rewrites all six decimal edits, so the background red edit loses the
    // typed "256" and shows the stored 0.
    edits.type(store::kTextHexEdit, "804020");
    EXPECT_EQ(edits.editor.text(), (FolderColor{128, 64, 32}));
    EXPECT_EQ(edits.editor.background(), (FolderColor{0, 255, 255}));
    EXPECT_EQ(edits.texts[store::kTextRedEdit], "128");
    EXPECT_EQ(edits.texts[store::kBackRedEdit], "0") << "the decimal edits are all rewritten";
    EXPECT_EQ(edits.writes, 6);

    edits.editor.ChooseText({1, 2, 3});
    EXPECT_EQ(edits.texts[store::kTextHexEdit], "010203");
    edits.editor.ChooseBackground({4, 5, 6});
    EXPECT_EQ(edits.texts[store::kBackHexEdit], "040506");
    EXPECT_EQ(edits.editor.text(), (FolderColor{1, 2, 3}));

    // A zero count shows that OnEdited refused every echo of the editor's own writes while its
    // update guard was up.
    EXPECT_EQ(edits.echoesTaken, 0) << "no write of the editor came back as an edit";
    EXPECT_FALSE(edits.editor.updating());
}

} // namespace
