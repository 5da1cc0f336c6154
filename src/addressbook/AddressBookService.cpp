#include "addressbook/AddressBookService.h"

#include <QMessageBox>
#include <QString>

#include "common/AppSettings.h"
#include "common/TextUtil.h"
#include "mainwnd/CMain.h"
#include "store/AddressBookFolder.h"
#include "store/AddressBookLegacy.h"
#include "store/VCardFile.h"

namespace addressbook {

namespace {

store::AddressEntryDefaults Defaults(mainwnd::CMain& main) {
    return store::MakeAddressEntryDefaults(main.settings().accounts[0].identName);
}

} // namespace

void AddressBookService::ConvertLegacyMeibo(mainwnd::CMain& main) {
    const store::LegacyMeiboResult result = store::ConvertLegacyMeibo(
        main.dataFolder(), store::AddressBookFolder(main.dataFolder()), Defaults(main));
    if (!result.message.empty())
        QMessageBox::information(&main, QString::fromUtf8(common::kProductName),
                                 QString::fromStdString(result.message));
}

void AddressBookService::AddAddressEntry(mainwnd::CMain& main, const mainwnd::NewAddressEntry& added) {
    store::CAddressEntry entry;
    store::ResetAddressEntry(entry, Defaults(main));
    entry.address = added.address;
    entry.recipientName = added.recipientName;
    entry.displayName = added.displayName;
    entry.familyName = added.familyName;
    entry.givenName = added.givenName;
    if (!added.sendAccount.empty())
        entry.sendAccount = added.sendAccount;
    entry.state = store::kEntryStateNew;
    store::WriteVCardItem(entry, store::AddressBookFolder(main.dataFolder()));
}

bool AddressBookService::DescribeAddressItem(mainwnd::CMain& main, const std::string& path,
                                             common::SendItemRecord& record, int& entryKind) {
    store::CAddressEntry entry;
    entry.path = path;
    if (!common::LowerCaseDbcs(path).ends_with(".vcf") || !store::ReadVCardItem(entry, Defaults(main)))
        return false;
    record.subject = !entry.displayName.empty()
                         ? entry.displayName
                         : common::TrimSpaces(entry.familyName + " " + entry.givenName);
    record.to = entry.address.empty() ? "---" : entry.address;
    record.from = entry.recipientName.empty() ? "---" : entry.recipientName;
    record.date = entry.date.empty() ? "---" : entry.date;
    entryKind = entry.foreign ? 2 : 1;
    return true;
}

} // namespace addressbook
