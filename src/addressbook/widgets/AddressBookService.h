#pragma once
// The address-book subsystem's services to the main window: the broadcast page.

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "addressbook/widgets/BroadcastPage.h"
#include "frame/widgets/Services.h"

namespace addressbook {

class BroadcastSender;

class AddressBookService : public frame::AddressBookServices {
public:
    // The broadcast page over the window's page-8 controls; it lives as long as the window.
    void InitBroadcastPage(frame::MainWindow& main) override;
    // Asks a running broadcast to stop; the window's close retries until it has ended.
    void StopBroadcast(frame::MainWindow& main) override;
    void FillRosterCombo(frame::MainWindow& main) override;
    // Makes the send worker of a page (owned by `parent`) on the window's compose side; without
    // one "送信" starts no run.
    using SenderFactory =
        std::function<BroadcastSender*(frame::RunContext& run, frame::ComposeHost& compose, QObject* parent)>;
    void SetSenderFactory(SenderFactory make) { m_makeSender = std::move(make); }
    BroadcastPage* broadcastPage() const { return m_page; }

private:
    SenderFactory m_makeSender;
    QPointer<BroadcastPage> m_page;
};

} // namespace addressbook
