#pragma once
// The properties sheet of a list item: its fields, its addresses (which the user may add to the
// address list), its header block, its delivery route and its states, one page each. The pages'
// texts come ready made; the sheet only shows them and forwards its few actions.

#include <QDialog>
#include <QUrl>

#include <functional>

#include "reading/ItemProperties.h"
#include "store/PropertyHeader.h"

class QTabWidget;
class QTreeWidget;

namespace reading {

class CPropery : public QDialog {
    Q_OBJECT
public:
    // Opens on page `page` (kept by the caller between sheets); files go to `openFile`.
    CPropery(const reading::ItemProperties& properties, int page, std::function<void(const QUrl&)> openFile,
             QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QTreeWidget* addressList() const { return m_addresses; }
    // True once the addresses page wrote entries into the address list.
    bool wroteAddresses() const { return m_wroteAddresses; }

    // The actions: the mail file opened by the desktop (a scrambled mail through a private plain
    // copy that goes with the sheet), the chosen addresses into the address list, every address
    // chosen, and the chosen addresses onto the clipboard.
    void OnOpenMailFile();
    void OnAddToAddressList();
    void OnSelectAll();
    void CopySelectedAddresses();

protected:
    // Enter in the address list chooses nothing and does not close the sheet.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeMailPage();
    QWidget* MakeAddressPage();
    QWidget* MakeTextPage(const std::string& text, const QString& name);

    const reading::ItemProperties& m_properties;
    std::function<void(const QUrl&)> m_openFile;
    QTabWidget* m_pages;
    QTreeWidget* m_addresses = nullptr;
    store::PlainMailCopy m_plainCopy;
    bool m_wroteAddresses = false;
};

} // namespace reading
