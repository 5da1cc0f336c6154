/*
 * Attaches address completion to a line edit or a plain-text edit and drives a CListBoxEBX shown
 * beneath it. Each edit that adds text re-splits the field at the last unquoted comma, asks the
 * source for candidates to that item, removes duplicates, colours them by kind and opens the list.
 * The field and the list talk two ways: an event filter on the field catches Enter, arrow keys and
 * focus loss, while the list reports its own keys and clicks through notify codes handled in
 * OnNotice. m_itemStart, saved by ShowCompletions, tells Choose where the typed item begins so
 * only that part is replaced.
 */
#include "compose/widgets/CompletionField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "common/Colors.h"
#include "compose/widgets/CompletionListBox.h"

namespace compose {

namespace {

constexpr int kMaxListWidth = 350;
constexpr int kMaxListHeight = 200;

// Packs the colour with red in the low byte, then green, then blue; r 0x10, g 0x20, b 0x30 gives
// 0x302010, which FromColorRef in the list unpacks.
int ToColorRef(common::Rgb colour) {
    return colour.r | (colour.g << 8) | (colour.b << 16);
}

common::Rgb ToRgb(const QColor& colour) {
    return {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
            static_cast<uint8_t>(colour.blue())};
}

} // namespace

// A double quote toggles the quoted state and each comma outside quotes moves the start just past
// it; for `a@x, "B, C" <b@y>` only the comma at index 3 counts, so start is 4 and the text is `
// "B, C" <b@y>` with its leading space kept.
TypedItem SplitLastAddressItem(const std::string& text) {
    TypedItem item;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ',' && !quoted)
            item.start = i + 1;
    }
    item.text = text.substr(item.start);
    return item;
}

CompletionField::CompletionField(QLineEdit* edit, CompletionSource source)
    : QObject(edit), m_edit(edit), m_line(edit), m_source(std::move(source)) {
    Init(edit);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_filling)
            ShowCompletions();
    });
}

CompletionField::CompletionField(QPlainTextEdit* edit, CompletionSource source)
    : QObject(edit), m_edit(edit), m_plain(edit), m_source(std::move(source)) {
    Init(edit);
    // Only a change that grows the text while the edit has focus opens the list, so deletions and
    // text set from code elsewhere do not.
    connect(edit->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!m_filling && added > removed && m_plain->hasFocus())
            ShowCompletions();
    });
}

CompletionField::~CompletionField() = default;

void CompletionField::Init(QWidget* edit) {
    // With no parent widget the list becomes a child of the edit itself, which ShowCompletions
    // allows for when placing it.
    m_list = new CListBoxEBX(edit->parentWidget() ? edit->parentWidget() : edit);
    m_list->setFont(edit->font());
    connect(m_list, &CListBoxEBX::notify, this, &CompletionField::OnNotice);
    edit->installEventFilter(this);
}

bool CompletionField::IsListVisible() const {
    return m_list && m_list->isVisible();
}

QString CompletionField::FieldText() const {
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void CompletionField::SetFieldText(const QString& text) {
    // m_filling stops the text written here from reopening the list through the handlers connected
    // in the constructors.
    m_filling = true;
    if (m_line) {
        m_line->setText(text);
        m_line->end(false);
    } else {
        m_plain->setPlainText(text);
        m_plain->moveCursor(QTextCursor::End);
    }
    m_filling = false;
}

void CompletionField::HideCompletionList() {
    m_list->hide();
}

void CompletionField::ShowCompletions() {
    const TypedItem item = SplitLastAddressItem(FieldText().toStdString());
    m_itemStart = item.start;
    m_list->DeleteAllItems();
    // An empty item, for example right after a comma, or a source with no candidates function
    // clears and hides the list.
    if (item.text.empty() || !m_source.candidates) {
        m_list->hide();
        return;
    }
    const common::Rgb dialog = ToRgb(m_edit->palette().color(QPalette::Window));
    std::vector<std::string> listed;
    for (const CompletionCandidate& candidate : m_source.candidates(item.text)) {
        // A text already listed is skipped, so the first kind a source gives for it decides its
        // colour.
        if (std::find(listed.begin(), listed.end(), candidate.text) != listed.end())
            continue;
        listed.push_back(candidate.text);
        CompletionItem record;
        record.textColor = 0;
        switch (candidate.kind) {
        case CompletionCandidate::kAddress:
            record.background = ToColorRef(dialog);
            break;
        case CompletionCandidate::kName:
            record.background = ToColorRef(common::ShadeColor(dialog));
            break;
        case CompletionCandidate::kGroup:
            record.background = ToColorRef(common::ShadeColorDeep(dialog));
            // Stored one higher so a positive groupRow marks a group; Choose subtracts the 1 again
            // before asking for the members.
            record.groupRow = candidate.groupRow + 1;
            break;
        }
        m_list->InsertItem(QString::fromStdString(candidate.text), m_list->count(), record);
    }
    if (m_list->count() == 0) {
        m_list->hide();
        return;
    }
    m_list->setCurrentRow(0);
    const QRect field = m_edit->geometry();
    // When the list shares the field's parent it sits one pixel below the field; when it is the
    // field's own child it starts at the field's bottom edge.
    const QPoint below = m_edit->parentWidget() == m_list->parentWidget() ? field.bottomLeft() + QPoint(0, 1)
                                                                          : QPoint(0, field.height());
    // Width is capped at 350 and height at 200; five items of height 20 ask for 5*20+2 = 102.
    m_list->setGeometry(below.x(), below.y(), std::min(field.width(), kMaxListWidth),
                        std::min(m_list->ItemHeight() * m_list->count() + 2, kMaxListHeight));
    m_list->raise();
    m_list->show();
    m_edit->setFocus();
}

void CompletionField::Choose(int index) {
    const std::optional<CompletionItem> record = m_list->GetItemRecord(index);
    if (!record)
        return;
    std::string chosen = m_list->item(m_list->GetValidIndex(index))->text().toStdString();
    if (record->groupRow > 0 && m_source.groupMembers)
        chosen = m_source.groupMembers(record->groupRow - 1);
    std::string text = FieldText().toStdString();
    // Everything before the typed item is kept and the choice is appended; the clamp covers a
    // field that got shorter than the saved start.
    text.resize(std::min(m_itemStart, text.size()));
    SetFieldText(QString::fromStdString(text + chosen));
    m_edit->setFocus();
}

void CompletionField::OnNotice(int code, int value) {
    switch (static_cast<CompletionNotice>(code)) {
    case CompletionNotice::kChosen:
        Choose(value);
        break;
    case CompletionNotice::kCancel:
        // Writing the same text back moves the cursor to the end while m_filling suppresses a new
        // lookup.
        SetFieldText(FieldText());
        m_edit->setFocus();
        break;
    case CompletionNotice::kTyped: {
        QString text = FieldText();
        // Backspace removes the last character and does not reopen the list; any other character
        // is appended and looked up again.
        if (value == '\b')
            text.chop(1);
        else
            text += QChar(value);
        SetFieldText(text);
        m_edit->setFocus();
        if (value != '\b')
            ShowCompletions();
        break;
    }
    case CompletionNotice::kPressed:
        // Tells the next FocusOut of the field not to hide the list the user is clicking.
        m_keepList = true;
        break;
    case CompletionNotice::kReleased:
        // -1 makes the list use its current row, the one the click selected.
        Choose(-1);
        HideCompletionList();
        break;
    }
}

bool CompletionField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // m_keepList is consumed by the first focus-out whatever its value.
        if (!m_keepList && !m_list->hasFocus())
            HideCompletionList();
        m_keepList = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !IsListVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int current = m_list->currentRow();
        HideCompletionList();
        Choose(current);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_list->setCurrentRow(std::min(m_list->currentRow() + 1, m_list->count() - 1));
        // Focus moves to the list next, and this flag keeps the resulting FocusOut from hiding it.
        m_keepList = true;
        m_list->setFocus();
        return true;
    default:
        // Other keys close the list and still reach the field, where typing reopens it through the
        // change handlers.
        HideCompletionList();
        return false;
    }
}

} // namespace compose
