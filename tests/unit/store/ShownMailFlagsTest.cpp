// The HTML and attachment marks of a signed mail, which its list row cannot know from the
// wrapper, put right in the file name and the row once its content was shown; other mails and
// other rows keep theirs.

#include "store/ShownMailFlags.h"

#include <gtest/gtest.h>

#include "common/MailItem.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "parser/SmimeUnwrap.h"
#include "platform/CertStore.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/MailFlagsUpdate.h"
#include "support/SmimeMails.h"
#include "support/TempDir.h"

namespace shown_mail_flags_test {

using common::kHeaderHasAttachment;
using common::kHeaderHasHtml;
using common::kHeaderSigned;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// A mail folder: subject, then the hidden file and "Flag" columns.
store::ListPane MailFolderPane() {
    store::ListPane pane;
    // The fixture's pane is a mail folder whose columns are subject (0), hidden file name (1) and
    // Flag (2). The correction finds a row's file and flags through fileColumn and flagColumn.
    pane.listId = store::kFirstFolderListId;
    store::ColumnLayout& layout = pane.columns;
    layout.table = common::kReceivedListTable;
    // columnOfItem maps the subject item to column 0, matching the first column pushed below.
    layout.columnOfItem[store::received::kSubject] = 0;
    layout.columns.push_back({"", 50, 0, store::received::kSubject});
    layout.fileColumn = 1;
    // Width 0 keeps the file-name column out of view while its cells still hold each row's file
    // name.
    layout.columns.push_back({"ﾌｧｲﾙ名", 0, 0, store::kFileColumnItem});
    layout.flagColumn = 2;
    layout.columns.push_back({"Flag", 0, 0, store::kFlagColumnItem});
    return pane;
}

// Each mail is added as a file in the folder together with a row whose cells agree with it.
// Correct runs the correction against that pane.
class ShownMailFlagsTest : public ::testing::Test {
protected:
    // A mail file of the folder named by its flags, and its row.
    fs::path AddMail(const std::string& base, uint32_t flags, const std::string& bytes) {
        // The file name is the base, "_", the flags encoded by EncodeMailFileNameFlags, and
        // ".eml". The row keeps the base as subject, the file name, and the flags in decimal.
        const fs::path path = folder / (base + "_" + common::EncodeMailFileNameFlags(flags, 0, 0) + ".eml");
        WriteFile(path, bytes);
        store::ListRow row;
        row.AssignCells({base, path.filename().string(), std::to_string(flags)});
        pane.rows.Append(row);
        return path;
    }

    std::string FileOfRow(int row) const { return std::string(pane.rows.Cell(row, pane.columns.fileColumn)); }
    uint32_t FlagsOfRow(int row) const {
        return static_cast<uint32_t>(std::stoul(std::string(pane.rows.Cell(row, pane.columns.flagColumn))));
    }

    void Correct(int mode, const common::CMailHeader& shown) {
        store::CorrectShownSignedMailFlags(
            pane, mode, shown, [this](int row) { return (folder / FileOfRow(row)).string(); },
            [this](common::CMailHeader& header, int row, uint32_t mask) {
                store::RenameMailFileFlags(header, &pane, row, mask, store::MailFlagsContext{});
            });
    }

    testsupport::TempDir dir;
    fs::path folder = dir.path() / "Mail/Recv/Box";
    store::ListPane pane = MailFolderPane();
};

TEST_F(ShownMailFlagsTest, SignedMailGetsTheMarksOfItsContent) {
    const testsupport::SmimeMails& mails = testsupport::SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    const std::string stored = ReadFile(mails / "html-attached.eml");

    // The list is built from headers: the wrapper shows a signed mail, neither HTML nor attachment.
    fs::path path = folder / "signed.eml";
    WriteFile(path, stored);
    // A header-only parse, the way list rows are built, sees only the signature wrapper.
    parser::MailParseRequest headerOnly;
    headerOnly.mode = parser::LMF_HEADERONLY;
    headerOnly.mailPath = path.string();
    common::CMailHeader listed;
    parser::LoadMailFile(headerOnly, listed);
    fs::remove(path);
    // Of the three marks, only "signed" is set before the content is shown.
    ASSERT_EQ(listed.flags & (kHeaderSigned | kHeaderHasHtml | kHeaderHasAttachment), kHeaderSigned);

    const fs::path other = AddMail("other", 0, "Subject: x\r\n\r\nx\r\n");
    path = AddMail("signed", listed.flags, stored);
    pane.shownMailFile = path.string();

    // The display shows the content taken out of its signature.
    platform::CertStore store(mails.certsFolder(), false);
    const std::string content = parser::ShownMail(parser::UnwrapSmime(stored, store));
    ASSERT_FALSE(content.empty());
    // The same mode goes to both the parse and Correct; adding LMF_SIGNED marks the shown text as
    // taken out of its signature.
    const int mode = 0x81B | parser::LMF_SIGNED;
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = (dir.path() / "Smime.eml").string();
    request.attfPath = (dir.path() / "parts").string();
    std::string text;
    request.textOut = &text;
    common::CMailHeader shown;
    common::CParsedMail parsed;
    parser::LoadMailText(request, content, shown, parsed);
    ASSERT_NE(shown.attachmentNames.find("agenda.txt"), std::string::npos);

    Correct(mode, shown);
    // After correction the name encodes 0x30, the HTML and attachment marks. The row gains both
    // while keeping "signed", and shownMailFile follows the rename.
    const std::string renamed = "signed_" + common::EncodeMailFileNameFlags(0x30, 0, 0) + ".eml";
    EXPECT_EQ(FileOfRow(1), renamed);
    EXPECT_TRUE(fs::exists(folder / renamed));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(FlagsOfRow(1), kHeaderSigned | kHeaderHasHtml | kHeaderHasAttachment);
    EXPECT_EQ(pane.shownMailFile, (folder / renamed).string());
    EXPECT_TRUE(pane.rows.modified) << "the list file is written with the list's next save";
    // The other row, the one not shown, keeps its file and flags.
    EXPECT_EQ(FileOfRow(0), other.filename().string());
    EXPECT_EQ(FlagsOfRow(0), 0u);

    // Shown again, nothing is left to change.
    Correct(mode, shown);
    EXPECT_EQ(FileOfRow(1), renamed);
    EXPECT_TRUE(fs::exists(folder / renamed));
}

TEST_F(ShownMailFlagsTest, MarksFollowWhatTheShownMailHolds) {
    struct Case {
        const char* name;
        int mode;
        uint32_t shownFlags;     // of the parse of the shown mail
        bool savedAttachments;   // the parse saved files
        uint32_t rowFlags;       // the row's before
        uint32_t expectedDigits; // the HTML and attachment marks after
    };
    constexpr int kText = 0x81B;
    constexpr int kUnwrapped = kText | parser::LMF_SIGNED;
    // Unwrapped content sets both marks from the parse. A signed mail shown as stored may gain
    // only the attachment mark. An unsigned mail keeps its row's marks.
    const Case cases[] = {
        {"unwrapped text without attachments clears the mark", kUnwrapped, kHeaderSigned, false,
         kHeaderSigned | kHeaderHasAttachment, 0},
        {"already right: no rename", kUnwrapped, kHeaderSigned | kHeaderHasHtml, true,
         kHeaderSigned | kHeaderHasHtml | kHeaderHasAttachment, 0x30},
        {"a signed mail shown as stored tells attachments, not HTML", kText, kHeaderSigned | kHeaderHasHtml,
         true, kHeaderSigned, kHeaderHasAttachment},
        {"an unsigned mail keeps its marks", kText, kHeaderHasHtml, false, kHeaderHasAttachment,
         kHeaderHasAttachment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pane and folder are cleared for each case, so the shown mail is always row 1.
        pane.rows.Clear();
        fs::remove_all(folder);
        // A row before the shown one that lacks every mark is not the shown mail's.
        AddMail("before", 0, "Subject: b\r\n\r\nb\r\n");
        const fs::path path = AddMail("shown", c.rowFlags, "Subject: s\r\n\r\ns\r\n");
        pane.shownMailFile = path.string();
        common::CMailHeader shown;
        shown.flags = c.shownFlags;
        // A non-empty attachmentNames counts as the parse having saved attachments.
        if (c.savedAttachments)
            shown.attachmentNames = "/parts/a.txt";

        Correct(c.mode, shown);
        const std::string expected =
            "shown_" + common::EncodeMailFileNameFlags(c.expectedDigits, 0, 0) + ".eml";
        EXPECT_EQ(FileOfRow(1), expected);
        EXPECT_TRUE(fs::exists(folder / expected));
        // Only the two marks the correction may change are compared; 0x30 masks them.
        EXPECT_EQ(FlagsOfRow(1) & 0x30, c.expectedDigits);
        EXPECT_EQ(FileOfRow(0), "before_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    }
}

TEST_F(ShownMailFlagsTest, NothingChangesWithoutTheShownMailsRow) {
    const fs::path path = AddMail("shown", kHeaderSigned, "Subject: s\r\n\r\ns\r\n");
    common::CMailHeader shown;
    shown.flags = kHeaderHasHtml;
    shown.attachmentNames = "/parts/a.txt";
    // The shown file is empty or names a file no row has, so neither row nor file may change.
    for (const std::string& shownFile : {std::string(), (folder / "gone_00000000.eml").string()}) {
        pane.shownMailFile = shownFile;
        Correct(0x81B | parser::LMF_SIGNED, shown);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(FlagsOfRow(0), kHeaderSigned);
    }
}

} // namespace shown_mail_flags_test
