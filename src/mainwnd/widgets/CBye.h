#pragma once
// The farewell dialog for a user who wants to remove the program: how to do it, what the program
// wrote outside its folder (with a button that removes it), a button that opens the program's
// folder, and "ご意見" (OK), which prepares a mail to the maker when the build names one.

#include <QDialog>

#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace mainwnd {

class CBye : public QDialog {
    Q_OBJECT
public:
    struct Steps {
        std::function<std::string()> text;   // the farewell text as things stand now
        std::function<bool()> hasOutside;    // whether anything lies outside the folder
        std::function<void()> removeOutside; // asks, removes and reports
        std::function<void()> openFolder;
        bool canSendOpinion = false;
    };
    explicit CBye(Steps steps, QWidget* parent = nullptr);

    // The text and the remove button again after the files outside changed.
    void Refresh();

private:
    Steps m_steps;
    QPlainTextEdit* m_text;
    QPushButton* m_remove;
};

} // namespace mainwnd
