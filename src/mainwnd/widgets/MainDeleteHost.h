#pragma once
// The main window's answers to what deleting and the trash need of its other areas.

#include <functional>
#include <string>

#include "store/widgets/DeleteHost.h"

namespace frame {
class MainWindowPort;
struct RunContext;
struct StoreAreas;
} // namespace frame

namespace mainwnd {

class MainDeleteHost : public store::DeleteHost {
public:
    // The viewing history's steps of the window.
    struct HistorySteps {
        std::function<void(const std::string& path)> remove;
        std::function<void(const std::string& oldPath, const std::string& newPath, int listId)> rename;
    };

    // `areas` is the set the host belongs to: the send items, the folder dialogs and the receive
    // run are reached through it once it is whole.
    MainDeleteHost(frame::RunContext& run, frame::MainWindowPort& window, const frame::StoreAreas& areas,
                   HistorySteps history)
        : m_run(run), m_window(window), m_areas(areas), m_history(std::move(history)) {}

    bool IsGroupPaneActive() override;
    void DeleteSelectedGroupMembers() override;
    bool DescribeAddressItem(const std::string& path, common::SendItemRecord& record,
                             int& entryKind) override;
    void RestoreAddressItem(const std::string& path, bool groupList) override;
    void ClearGroupPane() override;
    void RemoveViewHistory(const std::string& path) override;
    void RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) override;
    void ClearViewHistory() override;
    void ShowSelectedSendItem(int listId, int row) override;
    void ForgetShownSendItem() override;
    std::string ChooseRestoreFolder(const std::vector<store::CopySourceRow>& mails) override;
    bool StartDeletionSession(int account, const std::string& statusText, DeletionDone done) override;

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    const frame::StoreAreas& m_areas;
    HistorySteps m_history;
};

} // namespace mainwnd
