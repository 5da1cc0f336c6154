// Linked into a test program whose cases share processes without Qt WebEngine's set-up: the first
// case after which WebEngine runs fails. Such a case belongs with the tests that give every case
// a process of its own, made with that set-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// WebEngine's browser side starts its threads with the first view or page and keeps them to the
// end of the process.
bool WebEngineRuns() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "Chrome_IOThread")
            return true;
    }
    return false;
}

class WebEngineWatch : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (m_reported || !WebEngineRuns())
            return;
        m_reported = true;
        ADD_FAILURE() << "this case started Qt WebEngine: it makes a web view or page";
    }

    bool m_reported = false;
};

[[maybe_unused]] const bool kWatching = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WebEngineWatch);
    return true;
}();

} // namespace
