#pragma once
// The main window's answers to what deleting and the trash need of its other areas.

#include "store/widgets/DeleteHost.h"

namespace mainwnd {

class CMain;

class MainDeleteHost : public store::DeleteHost {
public:
    explicit MainDeleteHost(CMain& main) : m_main(main) {}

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
    CMain& m_main;
};

} // namespace mainwnd
