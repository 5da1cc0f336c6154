/*
 * A send-account picker that lists the identifier of every in-use account in slot order, with each
 * item's data holding its slot index. The constructor picks the given account, or the default send
 * account when none is given. It sets a shared flag while its list is dropped down.
 */
#include "addressbook/widgets/AccountCombo.h"

#include <algorithm>

#include "store/AccountResolve.h"

namespace addressbook {

AccountCombo::AccountCombo(const common::AccountTable& accounts, const std::string& current,
                           std::atomic<int>& dropped, QWidget* parent)
    : QComboBox(parent), m_dropped(dropped) {
    const std::string& wanted = current.empty() ? store::DefaultSendAccountName(accounts) : current;
    int chosen = -1;
    for (size_t slot = 0; slot < accounts.size(); ++slot) {
        if (!accounts[slot].IsInUse())
            continue;
        // Only the first match counts, so when two slots share one identifier the earlier slot is
        // chosen. count() before addItem is the index the item is about to get.
        if (chosen < 0 && accounts[slot].identName == wanted)
            chosen = count();
        addItem(QString::fromStdString(accounts[slot].identName), static_cast<int>(slot));
    }
    // An account that is gone leaves the default chosen.
    if (chosen < 0)
        chosen = findText(QString::fromStdString(store::DefaultSendAccountName(accounts)));
    // If the default is missing too, findText gives -1 and max picks item 0; -1 is kept only for
    // an empty combo.
    setCurrentIndex(count() > 0 ? std::max(chosen, 0) : -1);
}

std::string AccountCombo::account() const {
    return currentIndex() < 0 ? std::string() : currentText().toStdString();
}

void AccountCombo::showPopup() {
    // The flag is raised before the popup opens and cleared only after it closes, so it covers the
    // whole time the list is shown.
    m_dropped = 1;
    QComboBox::showPopup();
}

void AccountCombo::hidePopup() {
    QComboBox::hidePopup();
    m_dropped = 0;
}

} // namespace addressbook
