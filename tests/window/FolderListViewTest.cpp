// A folder of real mails listed into a pane and shown by the list control on the offscreen
// platform: the cells read back through the view under the catalogue's default columns and under
// a catalogue whose columns the user put in another order.

#include <gtest/gtest.h>

#include <QHeaderView>

#include "common/DisplayItems.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Lists the swaks and neomutt fixtures (one Latin, one Japanese sender) in a folder pane.
class FolderListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        const fs::path fixtures = fs::path(VELM_FIXTURES) / "mail";
        fs::copy_file(fixtures / "swaks.eml", m_dir / "swaks00_10000000.eml");
        fs::copy_file(fixtures / "neomutt-jis.eml", m_dir / "jis00_00010000.eml");
    }

    // The header titles and, per row, the cells of the shown columns, as the view gives them.
    std::vector<std::vector<QString>> ShowFolder(common::DisplayItemCatalogue& catalogue) {
        m_pane.InitForList(store::kFirstFolderListId, catalogue);
        store::ListFolderMails(m_dir.path(), m_pane);
        store::CColorList list(m_pane);
        list.resize(900, 300);
        list.show();
        std::vector<std::vector<QString>> table(1);
        QAbstractItemModel* model = list.model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!list.isColumnHidden(column))
                table[0].push_back(model->headerData(column, Qt::Horizontal).toString());
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            table.emplace_back();
            for (int column = 0; column < model->columnCount(); ++column) {
                if (!list.isColumnHidden(column))
                    table.back().push_back(model->index(row, column).data().toString());
            }
        }
        return table;
    }

    // The cell under a heading in one row of the table.
    static QString Cell(const std::vector<std::vector<QString>>& table, int row, const char* heading) {
        for (size_t column = 0; column < table[0].size(); ++column) {
            if (table[0][column].startsWith(QString::fromUtf8(heading)))
                return table[static_cast<size_t>(row)][column];
        }
        return "<no such column>";
    }

    testsupport::TempDir m_dir;
    store::ListPane m_pane;
};

} // namespace

TEST_F(FolderListViewTest, DefaultColumnsShowTheMailsNewestLast) {
    common::DisplayItemCatalogue catalogue;
    auto table = ShowFolder(catalogue);
    EXPECT_EQ(table[0], (std::vector<QString>{"I", "R", "M", "送信日付", "送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人名", "件名",
                                              "ｻｲｽﾞ"}));
    ASSERT_EQ(table.size(), 3u);
    // Sorted on the sent date, oldest first.
    EXPECT_EQ(Cell(table, 1, "件名"), "swaks attachments");
    EXPECT_EQ(Cell(table, 1, "送信人ﾒｰﾙｱﾄﾞﾚｽ"), "swaks@example.com");
    EXPECT_EQ(Cell(table, 2, "件名"), QString::fromUtf8("資料の送付(neomutt)"));
    EXPECT_EQ(Cell(table, 2, "送信人名"), QString::fromUtf8("山田 花子"));
    EXPECT_EQ(Cell(table, 2, "M"), QString::fromUtf8("★"));
    EXPECT_EQ(Cell(table, 1, "ｻｲｽﾞ").toLongLong(),
              static_cast<long long>(fs::file_size(m_dir / "swaks00_10000000.eml")));
}

TEST_F(FolderListViewTest, AReorderedCatalogueMovesTheColumns) {
    common::DisplayItemCatalogue catalogue;
    // The sent date goes after the size and the received date takes its place, both shown.
    catalogue.Entry(common::kReceivedListTable, store::received::kSentDate).order = 8;
    catalogue.Entry(common::kReceivedListTable, store::received::kReceivedDate).order = 3;
    catalogue.Entry(common::kReceivedListTable, store::received::kReceivedDate).show = 1;
    catalogue.Entry(common::kReceivedListTable, store::received::kFromAddress).show = 0;
    auto table = ShowFolder(catalogue);
    EXPECT_EQ(table[0][3], "受信日付");
    EXPECT_EQ(table[0].back(), "送信日付");
    EXPECT_EQ(table[0].size(), 8u) << "the address column is off";
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(Cell(table, 2, "件名"), QString::fromUtf8("資料の送付(neomutt)"));
    EXPECT_FALSE(Cell(table, 1, "送信日付").isEmpty());
}
