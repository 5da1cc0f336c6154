// The site icons' names and rules without a page: the name a tab's page gets, when an icon is
// asked for at all, where the outcome is recorded (the home icon only for a page of the home
// address), and which files of the icon folder go at start.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "reading/WebIconNames.h"
#include "support/TempDir.h"

using namespace reading;

namespace {

// Home address shared by the tests; its page at position 0 is the home page.
constexpr const char* kHome = "https://mail.example.jp/inbox";

TEST(WebIconNamesTest, NameOfTheShownPage) {
    struct Case {
        int position;
        const char* page;
        const char* entry;
        const char* name;
    } cases[] = {
        {0, "https://mail.example.jp/inbox", "", "0.ico"},
        {0, "HTTPS://MAIL.example.jp/inbox/", "", "0.ico"}, // without case, trailing "/"
        {0, "https://mail.example.jp/other", "", "T0.ico"},
        {3, "http://a.example/login", "http://a.example/login", "3.ico"},
        {3, "http://a.example/elsewhere", "http://a.example/login", "987654.ico"},
        {3, "http://a.example/login", "", "987654.ico"},
    };
    // Position 0 gets "0.ico" for the home address (case and trailing slash ignored) and "T0.ico"
    // for any other page; a tab gets "<position>.ico" only when the page equals its entry's URL,
    // otherwise a name from the last argument, here "987654.ico".
    for (const Case& c : cases)
        EXPECT_EQ(ChooseIconFileName(c.position, c.page, kHome, c.entry, 987654), c.name) << c.page;
}

TEST(WebIconNamesTest, PlainNamesOnly) {
    // Accepted names are bare file names and "None"; rejected are empty names, names starting with
    // a dot, path separators of either kind and control characters.
    for (const char* name : {"1.ico", "T0.ico", "None", "123456789.ico"})
        EXPECT_TRUE(IsPlainIconFileName(name)) << name;
    for (const char* name : {"", "../1.ico", "..", ".hidden", "a/b.ico", "a\\b.ico", "x\ny.ico"})
        EXPECT_FALSE(IsPlainIconFileName(name)) << name;
}

TEST(WebIconNamesTest, PlanOfARequest) {
    const std::set<std::string> files = {"2.ico"};
    struct Case {
        const char* what;
        int position;
        const char* page;
        const char* title;
        const char* tabName;
        IconPlan::Kind kind;
        const char* name;
    } cases[] = {
        {"no address", 2, "", "t", "", IconPlan::kNothing, ""},
        {"no title", 2, "http://b.example/", "", "", IconPlan::kNothing, ""},
        {"failed load", 2, "http://b.example/", "サーバーが見つかりません", "", IconPlan::kNothing, ""},
        {"past the tabs", 31, "http://b.example/", "t", "", IconPlan::kNothing, ""},
        {"file exists", 2, "http://b.example/", "t", "", IconPlan::kKnown, "2.ico"},
        {"site without icon", 4, "http://d.example/", "t", "None", IconPlan::kKnown, "None"},
        {"unknown", 4, "http://d.example/", "t", "", IconPlan::kAsk, "4.ico"},
        {"pending name kept", 4, "http://d.example/", "t", "55.ico", IconPlan::kAsk, "55.ico"},
        {"name from a bad file", 4, "http://d.example/", "t", "../../x", IconPlan::kKnown, "None"},
    };
    // Nothing is asked without an address or title, for the failed-load title or past the tabs; an
    // existing position file or a stored "None" is known; otherwise the position name is asked, or
    // a pending name kept; a name that is not plain counts as "None".
    for (const Case& c : cases) {
        IconFacts facts;
        facts.position = c.position;
        facts.pageUrl = c.page;
        facts.pageTitle = c.title;
        facts.tabIconName = c.tabName;
        facts.homeUrl = kHome;
        // Page and entry match, so names come from the position and tick 1 is never used.
        facts.entryUrl = c.page;
        facts.tick = 1;
        // Only "2.ico" exists in the folder.
        facts.fileExists = [&files](const std::string& name) { return files.count(name) > 0; };
        const IconPlan plan = PlanIconRequest(facts);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        if (c.kind != IconPlan::kNothing) {
            EXPECT_EQ(plan.name, c.name) << c.what;
        }
    }
}

TEST(WebIconNamesTest, OutcomeRecordedOnlyForTheOwnAddress) {
    struct Case {
        const char* what;
        int position;
        const char* page;
        bool saved;
        const char* home;  // the home icon setting afterwards
        const char* entry; // tab 1's entry's name afterwards
        const char* kept;  // what the tab keeps
    } cases[] = {
        {"home page saved", 0, kHome, true, "0.ico", "", ""},
        {"home page without icon", 0, kHome, false, "None", "", "None"},
        {"other page in the home tab", 0, "https://evil.example/", true, "old.ico", "", ""},
        {"tab's own page saved", 1, "http://a.example/login", true, "old.ico", "1.ico", ""},
        {"tab's own page without icon", 1, "http://a.example/login", false, "old.ico", "None", "None"},
        {"tab elsewhere without icon", 1, "http://a.example/x", false, "old.ico", "", ""},
        {"tab without entry", 2, "http://a.example/login", true, "old.ico", "", ""},
    };
    // The home icon changes only for the home address at position 0, and a tab's entry records
    // only for its own URL. A "None" outcome is also what the tab keeps; a saved file leaves the
    // tab with an empty name.
    for (const Case& c : cases) {
        common::CUrlHistoryTable history;
        history.urls[0] = "http://a.example/login";
        history.tabFlags[0] = 1;
        // Key set by hand so position 1 finds entry 0.
        history.tabKeys[0] = 1;
        std::string homeIcon = "old.ico";
        const std::string homeUrl = kHome;
        const std::string name = c.position == 0 ? "0.ico" : "1.ico";
        const std::string kept =
            RecordIconOutcome({history, homeIcon, homeUrl}, c.position, c.page, name, c.saved);
        EXPECT_EQ(homeIcon, c.home) << c.what;
        EXPECT_EQ(history.iconFiles[0], c.entry) << c.what;
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

TEST(WebIconNamesTest, FilesNoEntryNamesGoAtStart) {
    testsupport::TempDir dir;
    const auto folder = dir.path() / "ICON";
    std::filesystem::create_directories(folder / "sub");
    for (const char* name : {"0.ico", "1.ico", "1797.ico", "T0.ico", "None"})
        std::ofstream(folder / name) << "x";
    common::CUrlHistoryTable history;
    history.urls[0] = "http://a.example/";
    history.iconFiles[0] = "1.ico";
    history.urls[1] = "http://b.example/";
    history.iconFiles[1] = "../ICON/0.ico"; // not a plain name: keeps nothing
    history.iconFiles[3] = "T0.ico";        // after the end of the table
    // Kept: 1.ico from entry 0 and "None" from the home setting; 0.ico, 1797.ico and T0.ico are
    // removed, three files, and the subfolder is left.
    EXPECT_EQ(RemoveUnnamedIconFiles(folder, KeptIconNames(history, "None")), 3);
    std::set<std::string> left;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        left.insert(file.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"1.ico", "None", "sub"}));
}

} // namespace
