// The address book at size: loading 20,000 entry files, and completing typed keys over 20,000
// entries and 500 group lists. Peers on the same input, timed in the same run: python3-vobject
// reading the files, and abook --mutt-query on the same book.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AddressBookCorpus.h"
#include "addressbook/AddressBookCompletion.h"
#include "addressbook/AddressBookFolder.h"
#include "addressbook/VCardFile.h"

namespace {

namespace fs = std::filesystem;

using bench::BookPersonName;
using bench::kBookDefaults;
using bench::kBookEntries;
using bench::kBookGroups;
const char* const kKeys[] = {"t", "ta", "tan", "tanaka1", "yamada", "s", "suzuki19", "zz"};

// The book, made once per run in a temporary folder.
const fs::path& Book() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "velm-bench-addressbook";
        fs::remove_all(path);
        fs::create_directories(path);
        bench::WriteBenchAddressBook(path, {.notes = true, .unmarked = true});
        return path;
    }();
    return folder;
}

double SecondsOf(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

void BM_LoadVCardEntries(benchmark::State& state) {
    const fs::path& book = Book();
    for (auto _ : state) {
        std::vector<addressbook::CAddressEntry> entries = addressbook::LoadVCardEntries(book, kBookDefaults);
        benchmark::DoNotOptimize(entries);
        if (entries.size() != kBookEntries)
            state.SkipWithError("not every entry was read");
    }
    // python3-vobject reading every file of the same folder.
    // It takes the Shift-JIS bytes of a quoted-printable note for UTF-8 and refuses those cards;
    // it still reads them whole first.
    const std::string script =
        "import sys, os, vobject\n"
        "d = sys.argv[1]\n"
        "for n in sorted(os.listdir(d)):\n"
        "    if n.endswith('.vcf'):\n"
        "        try:\n"
        "            vobject.readOne(open(os.path.join(d, n), encoding='cp932').read()).fn.value\n"
        "        except Exception:\n"
        "            pass\n";
    const fs::path file = fs::temp_directory_path() / "velm-bench-vobject.py";
    std::ofstream(file) << script;
    const double peer = SecondsOf("/usr/bin/python3 " + file.string() + " " + Book().string());
    state.counters["vobject_s"] = peer;
}
BENCHMARK(BM_LoadVCardEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompletionPerKey(benchmark::State& state) {
    const addressbook::AddressBook book = addressbook::LoadAddressBook(Book(), kBookDefaults);
    const std::vector<addressbook::AddressCompletionRow> rows = addressbook::AddressCompletionRows(book);
    const char* key = kKeys[state.range(0)];
    size_t found = 0;
    for (auto _ : state) {
        std::vector<addressbook::AddressCompletion> candidates =
            addressbook::GetAddressCompletions(rows, key);
        found = candidates.size();
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(found);
    state.SetLabel(key);
}
BENCHMARK(BM_CompletionPerKey)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// abook --mutt-query on the same 20,000 entries (its own file), one process per key as a mail
// program runs it.
void BM_AbookMuttQueryPerKey(benchmark::State& state) {
    if (!fs::exists("/usr/bin/abook")) {
        state.SkipWithError("abook is not installed");
        return;
    }
    const fs::path file = fs::temp_directory_path() / "velm-bench-abook";
    if (!fs::exists(file)) {
        std::ofstream out(file);
        out << "[format]\nprogram=abook\nversion=0.6.1\n\n";
        for (int i = 0; i < kBookEntries; ++i)
            out << "[" << i << "]\nname=" << BookPersonName(i) << " 太郎\nemail=" << BookPersonName(i)
                << "@example.jp\n\n";
    }
    const char* key = kKeys[state.range(0)];
    for (auto _ : state)
        SecondsOf("/usr/bin/abook --datafile " + file.string() + " --mutt-query " + key + " > /dev/null");
    state.SetLabel(key);
}
BENCHMARK(BM_AbookMuttQueryPerKey)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
