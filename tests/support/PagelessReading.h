#pragma once
// Window tests of the reading service's sheets and dialogs that show no page: the service without
// its content view, and the number of vCards in a data folder's address book.

#include <filesystem>
#include <system_error>

#include "addressbook/AddressBookFolder.h"
#include "reading/widgets/ReadingService.h"

namespace testsupport {

class PagelessReading : public reading::ReadingService {
public:
    void AttachContentView(frame::MainWindowPort&, QWidget*, PageLoaded) override {}
    void ShowContentPage(frame::MainWindowPort&, const std::string&) override {}
};

inline int VCardCount(const std::filesystem::path& data) {
    int count = 0;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(addressbook::AddressBookFolder(data), error))
        count += file.path().extension() == ".vcf";
    return count;
}

} // namespace testsupport
