// Reading a registry export of many keys and listing its mail accounts, as the account import
// does: the time should grow with the number of keys, not with its square (the complexity line
// the run prints says which).

#include <benchmark/benchmark.h>

#include <string>

#include "settings/ForeignAccounts.h"
#include "settings/RegistryExport.h"

namespace {

// "REGEDIT4" with `count` account keys below the account manager, every one a mail account.
std::string ExportOfAccounts(int count) {
    std::string text =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager]\r\n"
        "\"Default Mail Account\"=\"00000001\"\r\n";
    for (int n = 0; n < count; ++n) {
        const std::string key = std::to_string(100000000 + n);
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\" + key +
                "]\r\n\"Account Name\"=\"account " + key +
                "\"\r\n\"Connection Type\"=dword:00000003\r\n"
                "\"POP3 Server\"=\"pop.example.jp\"\r\n\"POP3 User Name\"=\"user" +
                key +
                "\"\r\n"
                "\"SMTP Server\"=\"smtp.example.jp\"\r\n\"SMTP Email Address\"=\"u" +
                key + "@example.jp\"\r\n";
    }
    return text;
}

void BM_RegistryAccounts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string bytes = ExportOfAccounts(count);
    for (auto _ : state) {
        const std::optional<settings::RegistryExport> exported = settings::RegistryExport::Parse(bytes);
        const std::vector<settings::ForeignAccount> accounts = settings::ListRegistryAccounts(*exported);
        if (static_cast<int>(accounts.size()) != count)
            state.SkipWithError("accounts missing");
        benchmark::DoNotOptimize(accounts.data());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RegistryAccounts)
    ->RangeMultiplier(4)
    ->Range(5000, 320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
