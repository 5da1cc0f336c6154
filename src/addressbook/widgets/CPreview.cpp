/*
 * Builds the broadcast preview from one SendItemRecord. The header fields appear as read-only
 * edits, and the attachments are listed from the record's bar-separated file list. The body goes
 * in a text tab and, for HTML, also as a page written beside the body file and shown in a
 * MailView. The free functions compute the texts and page path the dialog uses and can be called
 * on their own. The window rectangle is taken and given back as left, top, right, bottom.
 */
#include "addressbook/widgets/CPreview.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/AtomicFile.h"
#include "common/ShiftJis.h"
#include "compose/HtmlText.h"
#include "frame/widgets/Utf8Strings.h"
#include "reading/widgets/MailView.h"

namespace addressbook {

namespace {

using frame::Q;

// Splits "a|b|c" into its fields and stops at the first empty one: "a||b" gives only "a", "a|"
// gives "a", and "" or "|a" give nothing.
std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        const std::string part =
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (part.empty())
            break; // the list ends at its first empty field
        parts.push_back(part);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

} // namespace

std::string PreviewPriorityText(const std::string& priorityHeader) {
    if (priorityHeader == "X-Priority: 2")
        return "重要度: 高";
    if (priorityHeader == "X-Priority: 4")
        return "重要度: 低";
    return "重要度: 普通";
}

std::string PreviewStatusText(size_t bodyLength, const std::string& attachments) {
    const std::vector<std::string> files = SplitBar(attachments);
    std::string text = "本文は " + std::to_string(bodyLength) + " バイトです。";
    if (files.empty())
        return text;
    uintmax_t total = 0;
    for (const std::string& file : files) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(file, ec);
        // A file whose size cannot be read adds 0 instead of failing the line; files of 100 and 20
        // bytes plus a missing one total 120.
        total += ec ? 0 : size;
    }
    return text + "添付ファイルは " + std::to_string(total) + " バイトです。";
}

std::filesystem::path PreviewPagePath(const std::filesystem::path& bodyFile) {
    std::filesystem::path folder = bodyFile;
    // The folder is the body file's path without its last extension, so "work/0001.dat" gives
    // "work/0001/Tempp.htm".
    folder.replace_extension();
    return folder / "Tempp.htm";
}

CPreview::CPreview(const common::SendItemRecord& record, bool html, const std::filesystem::path& bodyFile,
                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("同報メールのプレビュー"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Each header field becomes a read-only edit whose accessible name is its label, which is what
    // field() searches by.
    const auto addField = [&](const char* label, const std::string& value) {
        auto* edit = new QLineEdit(Q(value), this);
        edit->setReadOnly(true);
        edit->setAccessibleName(QString::fromUtf8(label));
        form->addRow(QString::fromUtf8(label), edit);
    };
    addField("送信サーバー", record.server);
    addField("差出人", record.from);
    addField("宛先", record.to);
    addField("CC", record.cc);
    addField("BCC", record.bcc);
    addField("返信メール", record.replyTo);
    addField("件名", record.subject);
    auto* priority = new QLabel(Q(PreviewPriorityText(record.priority)), this);
    priority->setAccessibleName(QStringLiteral("重要度"));
    // The priority is a label, not an edit, so field() does not find it.
    form->addRow(priority);

    m_attachments = new QTreeWidget(this);
    m_attachments->setHeaderHidden(true);
    m_attachments->setRootIsDecorated(false);
    m_attachments->setAccessibleName(QStringLiteral("添付ファイル"));
    m_attachments->setMaximumHeight(80);
    QFileIconProvider icons;
    for (const std::string& file : SplitBar(record.attachments)) {
        const QFileInfo info(Q(file));
        auto* item = new QTreeWidgetItem({info.fileName()});
        // The icon is looked up from the file's path, while the row shows only the file name.
        item->setIcon(0, icons.icon(info));
        m_attachments->addTopLevelItem(item);
    }
    form->addRow(QStringLiteral("添付ファイル"), m_attachments);

    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QStringLiteral("本文の表示"));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setAccessibleName(QStringLiteral("本文"));
    // For an HTML body the text tab shows the body converted to plain text, and that same text is
    // what the status line counts.
    const std::string text = html ? compose::HtmlToPlainText(record.body) : record.body;
    m_text->setPlainText(Q(text));
    m_tabs->addTab(m_text, QStringLiteral("ﾃｷｽﾄｲﾒｰｼﾞ"));
    if (html) {
        // Links go to the desktop's browser; the page itself loads nothing from outside.
        m_html = new reading::MailView([](const QUrl& url) { QDesktopServices::openUrl(url); }, this);
        m_html->setAccessibleName(QStringLiteral("HTMLイメージ"));
        m_tabs->addTab(m_html, QStringLiteral("HTMLｲﾒｰｼﾞ"));
        // When there is an HTML tab, it is the one shown first.
        m_tabs->setCurrentIndex(1);
        const std::filesystem::path page = PreviewPagePath(bodyFile);
        std::error_code ec;
        // The error code keeps a failed directory creation from throwing; the write below then
        // decides what the page shows.
        std::filesystem::create_directories(page.parent_path(), ec);
        // A page that cannot be written shows the browser's own error page; the text tab stays.
        common::WriteWorkFile(page, record.body);
        m_html->ShowPage(page);
    }
    layout->addWidget(m_tabs, 1);

    // The body length is counted in Shift-JIS bytes of the plain text, not of the HTML source.
    m_status = new QLabel(Q(PreviewStatusText(common::SjisByteCount(text), record.attachments)), this);
    m_status->setAccessibleName(QStringLiteral("本文と添付ファイルの大きさ"));
    layout->addWidget(m_status);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setAccessibleName(QStringLiteral("閉じる"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // This is a default size, which SetWindowRect can replace with the remembered rectangle.
    resize(640, 560);
}

QLineEdit* CPreview::field(const char* accessibleName) const {
    // Returns the first edit whose accessible name matches the UTF-8 name given, or nullptr when
    // none does.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->accessibleName() == QString::fromUtf8(accessibleName))
            return edit;
    return nullptr;
}

void CPreview::SetWindowRect(const common::StoredRect& rect) {
    // Right and bottom are exclusive edges: {10, 20, 650, 580} places a 640 by 560 window at 10,
    // 20, and a zero or negative size leaves the geometry alone.
    const int width = rect[2] - rect[0];
    const int height = rect[3] - rect[1];
    if (width > 0 && height > 0)
        setGeometry(rect[0], rect[1], width, height);
}

common::StoredRect CPreview::windowRect() const {
    const QRect r = geometry();
    // Right is left plus width rather than QRect::right(), which is one less, so the result
    // matches what SetWindowRect takes.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace addressbook
