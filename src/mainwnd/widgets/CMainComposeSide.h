/*
 * The main window adapted to the compose host interface the compose side works against. Each
 * override forwards to something else: the window itself (passed along as the port), its run
 * context, the store's tree, receive or send-item controllers, the reading helpers or the address
 * book's free functions. The adapter keeps only a reference to the window and the launcher pointer
 * that a launcher registers. The window owns the adapter and passes it to the compose service when
 * it closes or creates a compose window.
 */
#pragma once
// The main window as the compose side sees it: the window's operations that its launcher, the
// compose window and the compose service use, and the launcher that registered.

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/RunSettings.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MailDisplayPort.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "reading/WorkPages.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

class CMain::ComposeSide : public frame::ComposeHost {
public:
    explicit ComposeSide(CMain& main) : m_main(main) {}

    frame::RunContext& run() override { return m_main.m_run; }
    frame::MainWindowPort& port() override { return m_main; }
    void OnCommand(int id) override { m_main.OnCommand(id); }
    // The launcher is not owned here. Until a launcher registers (or after a null is set), the
    // window's OpenComposeWindow and RedirectMail do nothing.
    void SetComposeLauncher(frame::ComposeLauncher* launcher) override { m_launcher = launcher; }
    frame::ComposeLauncher* composeLauncher() const override { return m_launcher; }

    bool CloseComposeWindow() override { return m_main.CloseComposeWindow(); }
    void CreateComposeWindow(const common::SendItemRecord& record) override {
        m_main.CreateComposeWindow(record);
    }
    std::string AddressRowDisplayForm(int row) override {
        return addressbook::AddressRowDisplayForm(m_main.m_run, m_main, row);
    }
    std::optional<int> GetSelectedFolderAccount() const override {
        return m_main.m_store->tree->GetSelectedFolderAccount();
    }
    // A run with no display area answers false, so the compose side then treats the shown mail as
    // plain text.
    bool htmlShown() const override {
        return m_main.m_areas->display && m_main.m_areas->display->IsHtmlShown();
    }
    std::string SelectedContentText() override;
    std::filesystem::path HandOffPath() const override { return frame::HandOffPath(m_main.m_run); }

    store::SendItemFileEnv SendItemEnv() const override { return m_main.SendItemEnv(); }
    // Unlike SendItemEnv, this fills in a mail root below the data folder when the lists do not
    // know their paths yet.
    store::SendItemFileEnv ComposeItemEnv() const override;
    void ReloadSendItemList(int listId, const std::string& selectFile = {}) override;
    std::string SetFileFlagsByPath(int listId, const std::string& path, int sendKind) override {
        return m_main.SetFileFlagsByPath(listId, path, sendKind);
    }
    transport::SendServerHost& sendServerHost() override {
        return m_main.m_store->receiving->sendServerHost();
    }

    std::filesystem::path NextComposeWorkPage() override {
        return reading::NextWorkPage(m_main.m_run, "Temph%x.htm");
    }
    // fetch_add answers the value before the increment, so concurrent callers each get a distinct
    // number: a counter at 5 answers 5 and leaves 6.
    int TakePageCounter() override { return m_main.m_run.workPageCounter.fetch_add(1); }
    parser::PageContext ComposePageContext(int listId) const override {
        return reading::MakePageContext(m_main.m_run, listId);
    }

    std::string FindAddressBookEntry(const std::string& typed, int mode, int& row) override {
        return addressbook::FindAddressBookEntry(m_main, typed, mode, row);
    }
    std::string GetAddressCompletions(int row) override {
        return addressbook::GetAddressCompletions(m_main.m_run, m_main, row);
    }
    int FindAddressRowByPath(const std::string& path) const override {
        return addressbook::FindAddressRowByPath(m_main, path);
    }
    void SetGroupListRow(int row, const addressbook::CAddressEntry& group) override {
        addressbook::SetGroupListRow(m_main, row, group);
    }
    void ShowAddressEntry(const addressbook::CAddressEntry& entry) override {
        addressbook::ShowAddressEntry(m_main, entry);
    }
    void AddRecipientsToAddressBook(const common::SendItemRecord& record, bool count) override {
        addressbook::AddRecipientsToAddressBook(m_main.m_run, m_main, record, count);
    }
    std::filesystem::path ComposeAddressBookPath() const override {
        return addressbook::AddressBookPath(m_main.m_run);
    }
    addressbook::AddressEntryDefaults ComposeAddressDefaults() const override {
        return addressbook::AddressDefaults(m_main.m_run);
    }

private:
    // The window that owns this adapter; it is reached through this reference and never copied.
    CMain& m_main;
    frame::ComposeLauncher* m_launcher = nullptr;
};

} // namespace mainwnd
