#pragma once
// The CSV address import dialog: the file, the columns that hold the name, the address and the
// recipient name, a preview list whose ticked rows are imported, and the mark and send account
// the new entries get. Reading and importing are the address book's own (CsvAddressList,
// ImportCsvRows); the dialog shows and forwards.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "addressbook/AddressEntry.h"
#include "addressbook/CsvAddressImport.h"
#include "addressbook/CsvAddressList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace addressbook {

inline constexpr int kImportCsvDialogId = 424;

struct CInportSetup {
    std::vector<std::string> accounts; // identifiers of the accounts in use, in slot order
    std::string defaultAccount;        // the one chosen at first
    std::filesystem::path bookFolder;
    AddressEntryDefaults defaults;
    std::function<std::string()> chooseFile; // the open-file dialog; empty text: cancelled
    std::function<void(const CAddressEntry&)> onWritten;
};

class CInport : public QDialog {
    Q_OBJECT
public:
    explicit CInport(CInportSetup setup, QWidget* parent = nullptr);

    // Reads the file named in the path box with the columns shown.
    void LoadCsv();
    const CsvAddressList& List() const { return m_list; }
    const CsvImportCounts& Counts() const { return m_counts; }

    // Imports the ticked rows and closes; an empty list closes as cancelled.
    void accept() override;

private:
    void ChooseFile();
    void FillRows();
    void ShowRowTick(int row);
    void ShowPreview(int row);
    void OnRowClicked(QTreeWidgetItem* item, int column);

    CInportSetup m_setup;
    CsvAddressList m_list;
    CsvImportCounts m_counts;
    QLineEdit* m_path = nullptr;
    QTreeWidget* m_rows = nullptr;
    QLabel* m_preview = nullptr;
    QCheckBox* m_heading = nullptr;
    QSpinBox* m_nameColumn = nullptr;
    QSpinBox* m_addressColumn = nullptr;
    QSpinBox* m_recipientColumn = nullptr;
    QCheckBox* m_markOn = nullptr;
    QComboBox* m_mark = nullptr;
    QComboBox* m_account = nullptr;
    QPushButton* m_import = nullptr;
};

} // namespace addressbook
