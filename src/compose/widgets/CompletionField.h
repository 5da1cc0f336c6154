#pragma once
// Address completion on an edit field (a QLineEdit or a QPlainTextEdit): while the user types,
// the address item being typed (the text after the last comma outside double quotes) is looked up
// and the candidates open in a CListBoxEBX under the field: matching addresses, then names, then
// group lists. A chosen candidate replaces the item; a group list writes its members.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace compose {

class CListBoxEBX;

struct CompletionCandidate {
    enum Kind { kAddress, kName, kGroup };
    std::string text;
    Kind kind = kAddress;
    int groupRow = -1; // a group list: its row, handed back to expand it
};

// Where the candidates come from: the candidates for a typed item in the order to list them, and
// a group's members as one recipient text.
struct CompletionSource {
    std::function<std::vector<CompletionCandidate>(const std::string& typed)> candidates;
    std::function<std::string(int groupRow)> groupMembers;
};

// The item being typed: the text after the last comma outside double quotes, and where it starts.
struct TypedItem {
    std::string text;
    size_t start = 0;
};
TypedItem SplitLastAddressItem(const std::string& text);

class CompletionField : public QObject {
    Q_OBJECT
public:
    // The list is made as a hidden child of the field's parent.
    CompletionField(QLineEdit* edit, CompletionSource source);
    CompletionField(QPlainTextEdit* edit, CompletionSource source);
    ~CompletionField() override;

    CListBoxEBX* list() const { return m_list; }
    bool IsListVisible() const;
    // Looks up the item being typed and shows the list (hidden when nothing matches).
    void ShowCompletions();
    void HideCompletionList();
    // Writes candidate `index` of the list in place of the item being typed.
    void Choose(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init(QWidget* edit);
    void OnNotice(int code, int value);
    QString FieldText() const;
    void SetFieldText(const QString& text);

    QWidget* m_edit;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    CompletionSource m_source;
    CListBoxEBX* m_list = nullptr;
    size_t m_itemStart = 0;
    bool m_filling = false;
    bool m_keepList = false;
};

} // namespace compose
