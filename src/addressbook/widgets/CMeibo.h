#pragma once
// CMeibo: the address picker. Lists the address book as the main window's address list shows it,
// narrows the list while the user types (each key within a second of the last one adds to the
// text, Backspace shows every row again) and hands the chosen entries on: to the compose window's
// To, Cc and Bcc fields (modes 0-3), as one text (text mode), or to a web page (mode 10).

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressPickerRows.h"
#include "common/AppSettings.h"
#include "frame/widgets/AddressDialogs.h"
#include "store/ListPane.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace store {
class CColorList;
}

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace addressbook {

class CMeibo : public frame::AddressPicker {
    Q_OBJECT
public:
    enum Box { kBoxTo = 0, kBoxCc = 1, kBoxBcc = 2 };

    static const QString kCaption;
    static const QString kNothingChosenText;
    static const QString kNoWebMailText;

    // `textMode`: OK collects the boxes as one text (resultText) instead of handing them on. The
    // window takes the run's remembered picker rectangle and gives it back when it ends.
    CMeibo(frame::RunContext& run, frame::MainWindowPort& port, int mode, bool textMode,
           QWidget* parent = nullptr);
    ~CMeibo() override;
    // The maker the application puts into the window's services.
    static frame::AddressPicker* Make(frame::RunContext& run, frame::MainWindowPort& port, int mode,
                                      bool textMode, QWidget* parent);

    // Where the window goes (left, top, right, bottom); ignored without a positive size.
    void SetWindowRect(const common::StoredRect& rect);
    const common::StoredRect& windowRect() const { return m_rect; }

    // How a message is shown (a message box unless a test answers).
    std::function<void(const QString& text)> showMessage;

    int mode() const { return m_mode; }
    bool textMode() const { return m_textMode; }
    // Text mode, after OK: every line of the To, Cc and Bcc boxes joined by ",".
    const std::string& resultText() const override { return m_resultText; }

    // The list refilled from the address list, narrowed to `typed` (every row when empty).
    void FillList(std::string_view typed = {});
    // The selected rows' recipient lines appended to a box, in row order.
    void AddSelectionTo(int box);
    void OnTo() { AddSelectionTo(kBoxTo); }
    void OnCc() { AddSelectionTo(kBoxCc); }
    void OnBcc() { AddSelectionTo(kBoxBcc); }
    // OK, also a double click in the list.
    void accept() override;
    void OnCopyToClipboard();   // button 150
    void OnInsertIntoWebPage(); // button 1295

    std::vector<std::string> BoxLines(int box) const;
    store::CColorList* list() const { return m_list; }
    store::ListPane& pane() { return m_pane; }
    const std::string& typedText() const { return m_typeAhead.text(); }
    bool typeAheadRunning() const { return m_typeTimer.isActive(); }
    QPushButton* boxButton(int box) const { return m_boxButtons[box]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // A key of the typing burst; false for keys the dialog handles itself.
    bool OnTypedKey(QKeyEvent* key);
    void LayoutControls();
    void StoreRect();
    std::vector<std::string> SelectedLines() const;
    void Message(const QString& text);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    int m_mode;
    bool m_textMode;
    bool m_initialised = false;
    std::string m_resultText;
    common::StoredRect m_rect{};
    store::ListPane m_pane;
    addressbook::PickerTypeAhead m_typeAhead;
    QTimer m_typeTimer; // runs for a second after each typed key

    store::CColorList* m_list;
    QLabel* m_hint;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_boxButtons[3];
    QListWidget* m_boxes[3];
    QPushButton* m_webButton;
    QPushButton* m_clipboardButton;
};

// The picker in text mode for the To box, as the settings pages use it: the chosen addresses
// joined by "," after OK, none after Cancel. `run` runs the dialog (modally when empty).
std::optional<QString> PickAddressText(frame::RunContext& runContext, frame::MainWindowPort& port,
                                       QWidget* parent, const std::function<int(CMeibo& picker)>& run = {});

} // namespace addressbook
