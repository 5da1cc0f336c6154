#pragma once
// A data folder for the list-file tests: the mail root, the special lists and two mail folders
// with their columns from the default catalogue, and the fixture list files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/ListSet.h"
#include "store/StartLists.h"
#include "support/TempDir.h"

namespace listfiletest {

namespace fs = std::filesystem;

inline std::string Fixture(const char* name) {
    return testsupport::ReadFile(fs::path(VELM_FIXTURES) / "listfiles" / name);
}

class ListFileTest : public ::testing::Test {
protected:
    ListFileTest() : m_box(m_dir / "data") {
        m_lists.paths().dataFolder = m_dir / "data";
        m_lists.paths().mailRoot = root();
        fs::create_directories(root());
        store::InitListPanes(m_lists, m_catalogue);
        Folder(0, root() / "Recv/inbox");
        Folder(1, root() / "Recv/work");
    }

    fs::path root() const { return m_dir / "data/Mail"; }
    fs::path inbox() const { return root() / "Recv/inbox"; }

    store::ListPane& Folder(int i, const fs::path& path) {
        fs::create_directories(path);
        store::ListPane& entry = m_lists.folders().Entry(i);
        entry.inUse = true;
        entry.ordinal = i;
        entry.folderPath = path.string();
        entry.folderKind = store::kFolderUser;
        return entry;
    }
    store::ListPane& Pane(int listId) { return *m_lists.FindFolderList(listId); }

    // A row of `pane` with its cells (column 0 first) and image.
    static void AddRow(store::ListPane& pane, std::vector<std::string> cells, int image = 5) {
        cells.resize(static_cast<size_t>(pane.columns.Count()));
        pane.rows.Append(store::ListRow{std::move(cells), image});
    }

    testsupport::TempDir m_dir;
    common::DisplayItemCatalogue m_catalogue;
    common::SecretBox m_box;
    common::AccountTable m_accounts;
    store::ListSet m_lists;
};

} // namespace listfiletest
