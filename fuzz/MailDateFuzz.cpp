// Date header values and list dates from outside: no crash, and a header value read as a date
// always gives a real date and time in the list form.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/MailDate.h"

namespace {

constexpr int kCurrentYear = 2025;

void CheckListForm(std::string_view value, const std::string& listDate) {
    bool numericForm = value.find(',') == std::string_view::npos && value.size() > 4 && value[4] == '-';
    if (numericForm || listDate.empty() || listDate == value)
        return;
    int hour = -1, minute = -1, month = -1, day = -1;
    long long year = -1;
    char end = 0;
    if (std::sscanf(listDate.c_str(), "%2d:%2d %2d/%2d/%4lld%c", &hour, &minute, &month, &day, &year, &end) !=
            5 ||
        listDate.size() != 16 || hour > 23 || minute > 59 || month < 1 || month > 12 || day < 1 ||
        year > kCurrentYear || day > common::DaysInMonth(static_cast<int>(year), month))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view value(reinterpret_cast<const char*>(data), size);
    CheckListForm(value, common::ParseMailDate(value, kCurrentYear));
    common::MonthNameToNumber(value);
    common::ParseListDate(value);
    common::ListDateToMinutes(value);
    common::StoredDateToListDate(value);
    std::string out;
    if (common::JapaneseDateToRfc822(value, out) && common::ParseMailDate(out, 9999).empty())
        std::abort();
    return 0;
}
