#pragma once
// A reading side for main-window tests: only the header read that the lists need, with
// "Subject: " and "From: " taken as they stand and a fixed sent date.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "mainwnd/Services.h"

namespace testsupport {

// Only what listing needs of the reading side: "Subject:" and "From:" read as they stand.
class HeaderOnlyReading : public mainwnd::ReadingServices {
public:
    void StartWebMail(mainwnd::CMain&) override {}
    void ShowCurrentWebTab(mainwnd::CMain&, bool) override {}
    void SaveAllListFiles(mainwnd::CMain&) override {}
    void UpdateUrlHistory(mainwnd::CMain&, int, const std::string&) override {}
    void CloseAllViewers(mainwnd::CMain&) override {}
    bool IsMailDisplayRunning() const override { return false; }
    void StopMailDisplay() override {}
    bool AreWebWorkersRunning() const override { return false; }
    std::string LoadMailFile(mainwnd::CMain&, int, const std::string&, const std::string&, const std::string&,
                             common::CMailHeader&) override {
        return {};
    }
    void ReadMailHeader(const std::string&, std::string_view head, common::CMailHeader& header) override {
        header.subject = Field(head, "Subject: ");
        header.fromAddress = Field(head, "From: ");
        header.date = "10:00 12/01/2026";
    }

private:
    static std::string Field(std::string_view head, std::string_view name) {
        size_t at = head.find(name);
        if (at == std::string_view::npos)
            return {};
        size_t end = head.find("\r\n", at);
        return std::string(head.substr(at + name.size(), end - at - name.size()));
    }
};

} // namespace testsupport
