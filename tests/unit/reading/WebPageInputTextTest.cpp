// The plain rules of page input and preloading: a stored login as the steps it is typed in, what
// appending an address adds, and the order tabs preload in.

#include <gtest/gtest.h>

#include "reading/WebPageInputText.h"
#include "reading/WebPreloadSchedule.h"

using namespace reading;

namespace {

using Steps = std::vector<LoginStep>;
LoginStep Text(const char* text) {
    return {LoginStep::kText, text};
}
const LoginStep kTab{LoginStep::kTab, {}};
const LoginStep kReturn{LoginStep::kReturn, {}};
const LoginStep kPause{LoginStep::kPause, {}};

TEST(WebPageInputTextTest, LoginSteps) {
    struct Case {
        const char* stored;
        Steps steps;
    } cases[] = {
        {"user@example.jp", {Text("user@example.jp")}},
        {"id\\tpart\\r", {Text("id"), kTab, Text("part"), kReturn}},
        {"\\p\\p", {kPause, kPause}},
        {"a\\xb", {Text("a\\xb")}}, // not an escape: kept as typed
        {"末尾\\", {Text("末尾\\")}},
        {"パス\\tワード", {Text("パス"), kTab, Text("ワード")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLoginText(c.stored), c.steps) << c.stored;
}

TEST(WebPageInputTextTest, AppendingAnAddress) {
    struct Case {
        const char* field;
        const char* added;
    } cases[] = {
        {"", "b@x.jp"},
        {"a@x.jp", ",b@x.jp"},
        {"a@x.jp,", "b@x.jp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldAppendText(c.field, "b@x.jp"), c.added) << c.field;
}

TEST(WebPageInputTextTest, PreloadOrder) {
    struct Case {
        int tabs;
        std::vector<int> selectedAtEachStep; // the selection as each step reads it
        std::vector<int> loaded;
    } cases[] = {
        {1, {0}, {}},
        {2, {0, 0}, {1}},
        {6, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},
        {6, {3, 3, 3, 3, 3}, {1, 2, 4, 5}},
        {6, {0, 2, 2, 2, 2}, {1, 3, 4, 5}}, // the user selects tab 2 while tab 1 loads
        {4, {3, 3, 3}, {1, 2}},             // the last tab selected
    };
    for (const Case& c : cases) {
        WebPreloadSchedule schedule(c.tabs);
        std::vector<int> loaded;
        for (int selected : c.selectedAtEachStep)
            if (std::optional<int> next = schedule.Next(selected))
                loaded.push_back(*next);
        EXPECT_EQ(loaded, c.loaded) << c.tabs;
        EXPECT_FALSE(schedule.Next(0)) << c.tabs;
        EXPECT_TRUE(schedule.finished()) << c.tabs;
    }
}

} // namespace
