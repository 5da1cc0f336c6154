#pragma once
// Small helpers the settings pages share: controls made with their caption as accessible name,
// and the information box that records its text for whoever checks the page.

#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace settings {

// `id` names the control ("check1055", "button1562" ...) for whoever looks it up.
QCheckBox* MakeCheckBox(const QString& caption, const char* id, QWidget* parent);
QRadioButton* MakeRadioButton(const QString& caption, const char* id, QWidget* parent);
QPushButton* MakeButton(const QString& caption, const char* id, QWidget* parent);
// "設定数の最大値 %d　を超えました。" with the limit.
QString LimitReachedText(int limit);
// "最大 %d件登録できます" with the limit.
QString LimitNoteText(int limit);

// The rows selected in a page's list, the last first (the order they can be erased in).
std::vector<int> SelectedRowsLastFirst(const QTreeWidget* list);

// Puts `value` into the edited slot `row`, or appends it when `row` is no slot; the slot it went
// to, none when the list already holds `limit` rows (the caller says so to the user).
template <class T> std::optional<int> StoreEditedRow(std::vector<T>& rows, int row, T value, int limit) {
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        rows[static_cast<size_t>(row)] = std::move(value);
        return row;
    }
    if (static_cast<int>(rows.size()) >= limit)
        return std::nullopt;
    rows.push_back(std::move(value));
    return static_cast<int>(rows.size()) - 1;
}

} // namespace settings
