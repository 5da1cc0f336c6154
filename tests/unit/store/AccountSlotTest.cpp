#include "store/AccountSlot.h"

#include <gtest/gtest.h>

using namespace store;

TEST(AccountSlot, ANameFindsItsFirstSlotAWantedSendServerSkipsSlotsWithoutOne) {
    common::AppSettings settings;
    settings.defaultAccountIndex = 3;
    settings.accounts[1].identName = "home";
    settings.accounts[2].identName = "work";
    settings.accounts[4].identName = "work";
    settings.accounts[4].smtpServer = "smtp.example.jp";
    struct Case {
        const char* name;
        bool needsSmtpServer;
        int slot;
    };
    const Case cases[] = {
        {"work", false, 2},                 // the first of that name
        {"work", true, 4},                  // the first of that name with a send server
        {"home", true, 4},                  // none of that name sends: the first account that does
        {"gone", false, 3},                 // an unknown name: the chosen default account
        {"gone", true, 4},  {"", false, 3}, // no name: the chosen default account
        {"", true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::AccountSlotOf(settings, c.name, c.needsSmtpServer), c.slot)
            << c.name << " " << c.needsSmtpServer;

    for (int outOfRange : {-1, common::kAccountCount}) {
        settings.defaultAccountIndex = outOfRange;
        EXPECT_EQ(store::AccountSlotOf(settings, "", false), 1)
            << "a default outside the table: the first account in use";
        EXPECT_EQ(store::AccountSlotOf(common::AppSettings{}, "", false), 0) << "no account at all: slot 0";
    }
}
