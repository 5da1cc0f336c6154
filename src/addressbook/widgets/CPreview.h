#pragma once
// The broadcast preview: one personal mail as it would go to one recipient. The header fields,
// the attachments with their sizes and the body as text and, for an HTML body, as the page it
// makes, shown in the program's safe mail view (no script, nothing loaded from the network).

#include <QDialog>

#include <filesystem>
#include <string>

#include "common/AppSettings.h"
#include "common/MailRecords.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace reading {
class MailView;
}

namespace addressbook {

// The priority as the preview names it: "X-Priority: 2" high, "X-Priority: 4" low, else normal.
std::string PreviewPriorityText(const std::string& priorityHeader);
// The status line: the body's length in Shift-JIS bytes, and the attachments' total size when there are any
// (a file that does not read counts 0).
std::string PreviewStatusText(size_t bodyLength, const std::string& attachments);
// Where the page of an HTML body is written: "Tempp.htm" in the folder named after the body file
// (its inline images lie there too).
std::filesystem::path PreviewPagePath(const std::filesystem::path& bodyFile);

class CPreview : public QDialog {
    Q_OBJECT
public:
    // `record` is the personalised body record; `bodyFile` the body file it came from.
    CPreview(const common::SendItemRecord& record, bool html, const std::filesystem::path& bodyFile,
             QWidget* parent = nullptr);

    // The window's place, taken from and given back to the settings ("PrevRect").
    void SetWindowRect(const common::StoredRect& rect);
    common::StoredRect windowRect() const;

    QTabWidget* tabs() const { return m_tabs; }
    QPlainTextEdit* textView() const { return m_text; }
    reading::MailView* htmlView() const { return m_html; }
    QLineEdit* field(const char* accessibleName) const;
    QLabel* statusLabel() const { return m_status; }
    QTreeWidget* attachmentList() const { return m_attachments; }

private:
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_text = nullptr;
    reading::MailView* m_html = nullptr;
    QTreeWidget* m_attachments = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace addressbook
