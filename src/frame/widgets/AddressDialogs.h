#pragma once
// The address book's dialogs as the libraries below it see them: the address picker and the
// recipients confirmation. The address book makes them; the application hands its makers over in
// Services, so the window, compose and transport never include the dialogs themselves; without
// them a run offers no picker and opens no confirmation.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frame {

class MainWindowPort;
struct RunContext;

// The recipient lines of the picker's three boxes, in box order.
struct PickedRecipients {
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
};

// Lists the address book and hands the chosen entries on: to the compose window's To, Cc and Bcc
// fields (modes 0-3), or as one text (text mode).
class AddressPicker : public QDialog {
public:
    enum Mode {
        kModeBoxes = 0, // the three boxes and their buttons
        kModeTo = 1,
        kModeCc = 2,
        kModeBcc = 3,
        kModeWebMail = 10, // the address window beside a web-mail page (modeless)
    };

    using QDialog::QDialog;

    // Text mode, after OK: every line of the To, Cc and Bcc boxes joined by ",".
    virtual const std::string& resultText() const = 0;

    // The open compose window takes the boxes (modes 0-3 without text mode); unset, or answering
    // false (no window, or one that is closing), OK just closes.
    std::function<bool(const PickedRecipients& picked)> handToCompose;
    // Web mail (mode 10): whether the main window shows a web-mail page and how a text goes into
    // its focused field; unset, the picker says to choose a web-mail tab.
    std::function<bool()> webMailShown;
    std::function<void(const std::string& text)> insertIntoWebPage;
};

// Shows a recipient text as a list and lets the user remove entries.
class RecipientsConfirm : public QDialog {
public:
    using QDialog::QDialog;

    // The text shown above the list.
    virtual void SetCaptionText(const QString& caption) = 0;
    // The addresses to show (separated by "," or ";").
    virtual void SetAddressText(const QString& text) = 0;
    // After OK: the remaining entries joined by ","; OK without any removal answers Cancel.
    virtual const QString& addressText() const = 0;
    virtual bool changed() const = 0;
};

// The makers the application puts into the window's services. A picker belongs to `parent` until
// its caller deletes it.
using AddressPickerMaker = std::function<AddressPicker*(RunContext& run, MainWindowPort& port, int mode,
                                                        bool textMode, QWidget* parent)>;
using RecipientsConfirmMaker = std::function<std::unique_ptr<RecipientsConfirm>(QWidget* parent)>;

} // namespace frame
