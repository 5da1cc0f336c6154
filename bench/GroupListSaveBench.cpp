// Saving a group list of 5,000 members after one member was moved down in the members editor: one
// replacing write of the whole file. The peer, timed in the same run: python3's csv module writing
// the same rows (mark, address, name; TAB-separated, CR LF) in CP932: plainly, forced to disk,
// and replacing the file as our save does.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "addressbook/GroupListFile.h"
#include "addressbook/GroupMembersEditor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 5000;
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

addressbook::CAddressEntry Group(const fs::path& path) {
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = path.string();
    group.mark = -1;
    group.note = "メモ\r\n";
    for (int i = 0; i < kMembers; ++i)
        group.members.push_back({i % 50 == 0 ? "★" : "", "member" + std::to_string(i) + "@example.jp",
                                 "山田 太郎" + std::to_string(i)});
    return group;
}

// How the peer writes: plainly, forcing the file to disk, or as our save does (a temporary file
// forced to disk, renamed over the list, the folder forced to disk).
enum class PeerWrite { kPlain, kSynced, kReplaced };

// The peer's mean seconds for the write alone over 20 writes (the interpreter's start left out);
// -1 on failure.
double PythonCsvSeconds(const fs::path& folder, PeerWrite how) {
    const fs::path script = folder / "csv_peer.py";
    std::ofstream(script)
        << "import csv, os, sys, time\n"
           "rows = [['\\u2605' if i % 50 == 0 else '', 'member%d@example.jp' % i,\n"
           "         '\\u5c71\\u7530 \\u592a\\u90ce%d' % i] for i in range("
        << kMembers
        << ")]\n"
           "target, how = sys.argv[1], sys.argv[2]\n"
           "total = 0\n"
           "for _ in range(20):\n"
           "    start = time.perf_counter()\n"
           "    path = target + '.tmp' if how == 'replaced' else target\n"
           "    with open(path, 'w', encoding='cp932', newline='') as f:\n"
           "        f.write('%d 0 -1 0 main\\r\\n' % len(rows))\n"
           "        csv.writer(f, delimiter='\\t', lineterminator='\\r\\n').writerows(rows)\n"
           "        if how != 'plain':\n"
           "            f.flush(); os.fsync(f.fileno())\n"
           "    if how == 'replaced':\n"
           "        os.rename(path, target)\n"
           "        d = os.open(os.path.dirname(target), os.O_RDONLY); os.fsync(d); os.close(d)\n"
           "    total += time.perf_counter() - start\n"
           "print(total / 20)\n";
    const char* const names[] = {"plain", "synced", "replaced"};
    const std::string command = "/usr/bin/python3 " + script.string() + " " + (folder / "peer.txt").string() +
                                " " + names[static_cast<int>(how)];
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    return ::pclose(pipe) == 0 ? seconds : -1;
}

void BM_SaveGroupAfterOneMove(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "velm-bench-grouplist";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const addressbook::CAddressEntry group = Group(folder / "big.txt");
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addressbook::GroupMembersEditor editor(group, "", false);
        editor.Click(kMembers / 2);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        editor.MoveDown();
        if (!editor.Ok().empty())
            state.SkipWithError("the group list was not written");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    addressbook::CAddressEntry back;
    back.path = group.path;
    if (!addressbook::ReadGroupList(back, kDefaults) || back.memberCount != kMembers ||
        back.members[kMembers / 2 + 1].address != group.members[kMembers / 2].address)
        state.SkipWithError("the saved list is not the moved one");
    const double plain = PythonCsvSeconds(folder, PeerWrite::kPlain);
    const double synced = PythonCsvSeconds(folder, PeerWrite::kSynced);
    const double replaced = PythonCsvSeconds(folder, PeerWrite::kReplaced);
    state.counters["python_csv_ms"] = plain * 1000;
    state.counters["python_csv_fsync_ms"] = synced * 1000;
    state.counters["python_csv_replace_ms"] = replaced * 1000;
    // Above 1: faster than the peer. Our save replaces the file as the last peer does; the others
    // force less (or nothing) to disk and bound us more strictly.
    state.counters["ratio_python_replace"] = replaced / ours;
    state.counters["ratio_python_fsync"] = synced / ours;
    state.counters["ratio_python"] = plain / ours;
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveGroupAfterOneMove)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
