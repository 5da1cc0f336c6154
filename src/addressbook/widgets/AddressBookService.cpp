/*
 * Builds the window's broadcast page once, then passes stop and roster-fill requests to it; with
 * no page, both requests do nothing. The page is parented to the main widget and held through a
 * QPointer, so it reads as null once Qt deletes it.
 */
#include "addressbook/widgets/AddressBookService.h"

#include <QMainWindow>

#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastSender.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "store/widgets/DeleteController.h"

namespace addressbook {

void AddressBookService::InitBroadcastPage(frame::MainWindow& main) {
    // A second call keeps the existing page and returns at once.
    if (m_page)
        return;
    // The page goes with the window, whose run and controls it works on.
    m_page = new BroadcastPage(main.run(), main);
    m_page->setParent(&main.widget());
    m_page->SetMailRowDeleter(
        [&main](int listId, int row) { return main.areas().deleting.DeleteListRows(listId, row, false); });
    // Without a sender factory, the page gets no sender.
    if (m_makeSender)
        m_page->SetSender(m_makeSender(main.run(), main.areas().compose, m_page));
    m_page->RegisterCommands(main.commands());
    m_page->InitBroadcastPage();
}

void AddressBookService::StopBroadcast(frame::MainWindow&) {
    if (m_page)
        m_page->OnStopBroadcast();
}

void AddressBookService::FillRosterCombo(frame::MainWindow&) {
    if (m_page)
        m_page->FillRosterCombo();
}

} // namespace addressbook
