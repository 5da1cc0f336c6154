#pragma once
// The send-account combo of the address-book editors: the identifiers of the accounts in use, in
// slot order, the given account chosen (else the default send account). While its list is dropped
// down the run's combo flag is set, which keeps the main window's timers from taking the focus.

#include <QComboBox>

#include <atomic>
#include <string>

#include "common/AppSettings.h"

namespace addressbook {

class AccountCombo : public QComboBox {
    Q_OBJECT
public:
    AccountCombo(const common::AccountTable& accounts, const std::string& current, std::atomic<int>& dropped,
                 QWidget* parent = nullptr);

    // The chosen account; empty when none is chosen.
    std::string account() const;

    void showPopup() override;
    void hidePopup() override;

private:
    std::atomic<int>& m_dropped;
};

} // namespace addressbook
