// The address picker's list at size: its model filled from an address list of 20,000 entries,
// every row and the rows a typed text keeps, with the model attached as the picker shows it.

#include <benchmark/benchmark.h>

#include <string>

#include "addressbook/AddressPickerRows.h"
#include "common/DisplayItems.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/widgets/ListPaneModel.h"

namespace {

// Times how long the address picker takes to refill its rows from a 20,000-entry address list,
// with no typed text and with two typed texts. AddressList builds that list once, and every
// benchmark shares it. Each benchmark prepares its own picker pane from the list and attaches a
// ListPaneModel before timing, so each FillPickerPane call runs with the model attached.
constexpr int kEntries = 20000;

// Five family names take turns, with the index added, so i=16 gives "yamada16"; "yamada1" is part
// of yamada1, yamada11, yamada16 and more.
std::string NameOf(int i) {
    static const char* const kFamilies[] = {"tanaka", "yamada", "suzuki", "sato", "ito"};
    return std::string(kFamilies[i % 5]) + std::to_string(i);
}

const store::ListPane& AddressList() {
    // Built on the first call and never freed, so later calls and benchmarks reuse the same list.
    static const store::ListPane* pane = [] {
        auto* list = new store::ListPane;
        list->InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
        const store::ColumnLayout& c = list->columns;
        std::vector<store::ListRow> rows;
        for (int i = 0; i < kEntries; ++i) {
            store::ListRow row;
            row.ResizeCells(c.Count());
            auto set = [&](int item, std::string text) {
                const int column = c.ColumnOf(item);
                // A negative column means this list does not lay out that item, so its text is
                // dropped.
                if (column >= 0)
                    row.SetCell(column, std::move(text));
            };
            set(store::address::kIdentName, NameOf(i) + " 太郎");
            set(store::address::kIdentNameReversed, "太郎 " + NameOf(i));
            set(store::address::kRecipientName, NameOf(i) + " 太郎");
            set(store::address::kMailAddress, NameOf(i) + "@example.jp");
            set(store::address::kCreated, "09:05 01/02/2024");
            set(store::address::kUseCount, "3");
            // For example, i=42 gives "V42.vcf".
            std::string file = std::to_string(i);
            file.insert(0, 1, 'V');
            file += ".vcf";
            set(store::kFileColumnItem, std::move(file));
            row.image = 6;
            rows.push_back(std::move(row));
        }
        list->rows.AppendAll(std::move(rows));
        return list;
    }();
    return *pane;
}

void BM_PickerFill(benchmark::State& state, const char* typed) {
    const store::ListPane& list = AddressList();
    store::ListPane picker;
    addressbook::PreparePickerPane(list, picker);
    store::ListPaneModel model(picker);
    for (auto _ : state) {
        addressbook::FillPickerPane(list, picker, typed);
        benchmark::DoNotOptimize(model.rowCount());
    }
    // Reports the row count left by the last timed fill.
    state.counters["rows"] = picker.rows.Count();
}

BENCHMARK_CAPTURE(BM_PickerFill, all, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickerFill, typed_ta, "ta")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickerFill, typed_yamada1, "yamada1")->Unit(benchmark::kMillisecond);

} // namespace
