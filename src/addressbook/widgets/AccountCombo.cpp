#include "addressbook/widgets/AccountCombo.h"

namespace addressbook {

AccountCombo::AccountCombo(const common::AccountTable& accounts, const std::string& current,
                           std::atomic<int>& dropped, QWidget* parent)
    : QComboBox(parent), m_dropped(dropped) {
    int chosen = 0;
    for (size_t slot = 0; slot < accounts.size(); ++slot) {
        if (!accounts[slot].IsInUse())
            continue;
        if (accounts[slot].identName == current)
            chosen = count();
        addItem(QString::fromStdString(accounts[slot].identName), static_cast<int>(slot));
    }
    setCurrentIndex(count() > 0 ? chosen : -1);
}

std::string AccountCombo::account() const {
    return currentIndex() < 0 ? std::string() : currentText().toStdString();
}

void AccountCombo::showPopup() {
    m_dropped = 1;
    QComboBox::showPopup();
}

void AccountCombo::hidePopup() {
    QComboBox::hidePopup();
    m_dropped = 0;
}

} // namespace addressbook
