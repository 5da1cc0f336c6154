/*
 * Adapts CMain to the ComposeHost interface that the compose launcher, the compose window and the
 * compose service call. Most overrides forward at once, either to a CMain member or to a mainwnd
 * free function that takes CMain's run context, CMain itself, or both. Being nested in CMain, the
 * class reaches CMain's members directly, such as the run context, the folder tree, the display
 * areas and the receive controller. The only state of its own is the launcher pointer, which
 * starts null and holds whatever SetComposeLauncher last gave it.
 */
#pragma once
// The main window as the compose side sees it: the window's operations that its launcher, the
// compose window and the compose service use, and the launcher that registered.

#include "mainwnd/CMain.h"
#include "mainwnd/ComposeHost.h"
#include "mainwnd/MailDisplayPort.h"
#include "mainwnd/ReceiveController.h"
#include "mainwnd/logic/AddressBookPanes.h"
#include "mainwnd/logic/RunSettings.h"
#include "mainwnd/logic/WorkPages.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

// Keeps only a reference to its CMain, so it must not outlive that window, and it neither copies
// nor owns it.
class CMain::ComposeSide : public ComposeHost {
public:
    explicit ComposeSide(CMain& main) : m_main(main) {}

    RunContext& run() override { return m_main.m_run; }
    MainWindowPort& port() override { return m_main; }
    void OnCommand(int id) override { m_main.OnCommand(id); }
    // Stores the pointer without taking ownership. composeLauncher returns null until a launcher
    // registers, and a later call replaces the earlier one.
    void SetComposeLauncher(ComposeLauncher* launcher) override { m_launcher = launcher; }
    ComposeLauncher* composeLauncher() const override { return m_launcher; }

    bool CloseComposeWindow() override { return m_main.CloseComposeWindow(); }
    void CreateComposeWindow(const common::SendItemRecord& record) override {
        m_main.CreateComposeWindow(record);
    }
    std::string AddressRowDisplayForm(int row) override {
        return mainwnd::AddressRowDisplayForm(m_main.m_run, m_main, row);
    }
    std::optional<int> GetSelectedFolderAccount() const override {
        return m_main.m_tree->GetSelectedFolderAccount();
    }
    bool htmlShown() const override {
        // Checks the display pointer first, so a missing display reads as no HTML shown instead of
        // being dereferenced.
        return m_main.m_areas->display && m_main.m_areas->display->IsHtmlShown();
    }
    std::string SelectedContentText() override;
    std::filesystem::path HandOffPath() const override { return mainwnd::HandOffPath(m_main.m_run); }

    store::SendItemFileEnv SendItemEnv() const override { return m_main.SendItemEnv(); }
    store::SendItemFileEnv ComposeItemEnv() const override;
    void ReloadSendItemList(int listId, const std::string& selectFile = {}) override;
    std::string SetFileFlagsByPath(int listId, const std::string& path, int sendKind) override {
        return m_main.SetFileFlagsByPath(listId, path, sendKind);
    }
    transport::SendServerHost& sendServerHost() override { return m_main.m_receive->sendServerHost(); }

    // Uses the same Temph%x.htm name pattern as CMain::NextComposeWorkPage, so work pages made
    // through either path are named alike.
    std::filesystem::path NextComposeWorkPage() override { return NextWorkPage(m_main.m_run, "Temph%x.htm"); }
    // fetch_add returns the value before the increment, so concurrent callers each get a distinct
    // number and the first caller gets the counter's starting value.
    int TakePageCounter() override { return m_main.m_run.workPageCounter.fetch_add(1); }
    parser::PageContext ComposePageContext(int listId) const override {
        return MakePageContext(m_main.m_run, listId);
    }

    std::string FindAddressBookEntry(const std::string& typed, int mode, int& row) override {
        return mainwnd::FindAddressBookEntry(m_main, typed, mode, row);
    }
    std::string GetAddressCompletions(int row) override {
        return mainwnd::GetAddressCompletions(m_main.m_run, m_main, row);
    }
    int FindAddressRowByPath(const std::string& path) const override {
        return mainwnd::FindAddressRowByPath(m_main, path);
    }
    void SetGroupListRow(int row, const addressbook::CAddressEntry& group) override {
        mainwnd::SetGroupListRow(m_main, row, group);
    }
    void ShowAddressEntry(const addressbook::CAddressEntry& entry) override {
        mainwnd::ShowAddressEntry(m_main, entry);
    }
    void AddRecipientsToAddressBook(const common::SendItemRecord& record, bool count) override {
        mainwnd::AddRecipientsToAddressBook(m_main.m_run, m_main, record, count);
    }
    std::filesystem::path ComposeAddressBookPath() const override { return AddressBookPath(m_main.m_run); }
    addressbook::AddressEntryDefaults ComposeAddressDefaults() const override {
        return AddressDefaults(m_main.m_run);
    }

private:
    CMain& m_main;
    ComposeLauncher* m_launcher = nullptr;
};

} // namespace mainwnd
