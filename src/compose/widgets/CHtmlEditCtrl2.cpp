/*
 * Drives a QWebEngineView page as the HTML mail editor: most commands become a script run in the
 * program's own script world, and each answer comes back through a callback. A load counter lets
 * each callback tell whether its answer still belongs to the page it was sent to; the counter is
 * raised on each load start, in LoadPage, in NewDocument and in the destructor. A page counts as
 * ready only after loadFinished has applied the edit mode under the same count. The browser's
 * clipboard actions bypass scripts and answer on the next event-loop turn. Ctrl shortcuts are
 * caught by an event filter on the browser's widgets and mapped to commands and signatures.
 */
#include "compose/widgets/CHtmlEditCtrl2.h"

#include <QChildEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "common/AccountRecords.h"
#include "common/Signatures.h"
#include "compose/LinkAddress.h"
#include "frame/widgets/FileChooser.h"
#include "reading/widgets/MailView.h"

#include <algorithm>

namespace compose {

namespace {

// A JavaScript literal of a value (string, number or null), safe for any text.
QString Literal(const QVariant& value) {
    // The value is wrapped in a one-element JSON array and the brackets are cut off, leaving its
    // JSON form, which is also a JavaScript literal. The text a"b becomes "a\"b", 3 stays 3, and a
    // null QVariant becomes null.
    const QByteArray array =
        QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Colours arrive as 0x00BBGGRR, so the low byte is red and is written first: 0x00336699 gives
// #996633.
QString ColorLiteral(uint32_t color) {
    return QStringLiteral("#%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Once the user presses OK the text is answered even when it is empty; only Cancel gives nullopt,
// and InsertHyperlink then trims and checks what came back.
std::optional<QString> AskLink(QWidget* parent) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, QStringLiteral("ハイパーリンク"), QStringLiteral("アドレス(&A):"),
                              QLineEdit::Normal, QStringLiteral("http://"), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> AskImage(QWidget* parent) {
    const QString file =
        frame::PickFileToOpen(parent, QStringLiteral("画像ファイルを選択してください"), {},
                              QStringLiteral("ｲﾒｰｼﾞﾌｧｲﾙ (*.gif *.png *.jpg *.jpeg *.bmp);;すべてのﾌｧｲﾙ (*)"));
    // An empty file name from the picker is taken as Cancel.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

// How the page carries out each editing command: the clipboard commands through the browser's own
// edit actions (the page's script has no clipboard access, and the program's world shares that
// setting), the others through the document's execCommand of that name.
struct HtmlEditRow {
    HtmlEditCommand command;
    const char* execName;
    QWebEnginePage::WebAction action;
};

// Copy, Cut and Paste carry no exec name and a browser action. Every other row carries
// NoWebAction, which Exec uses to choose the script path.
constexpr HtmlEditRow kHtmlEditRows[] = {
    {HtmlEditCommand::Undo, "undo", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::Copy, nullptr, QWebEnginePage::Copy},
    {HtmlEditCommand::Cut, nullptr, QWebEnginePage::Cut},
    {HtmlEditCommand::Delete, "delete", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::Paste, nullptr, QWebEnginePage::Paste},
    {HtmlEditCommand::SelectAll, "selectAll", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::Bold, "bold", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::Italic, "italic", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::Underline, "underline", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::JustifyLeft, "justifyLeft", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::JustifyCenter, "justifyCenter", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::JustifyRight, "justifyRight", QWebEnginePage::NoWebAction},
    {HtmlEditCommand::HorizontalLine, "insertHorizontalRule", QWebEnginePage::NoWebAction},
};

// A linear search. nullptr comes back only for a value missing from the table, and Exec answers
// that with false.
const HtmlEditRow* FindHtmlEditRow(HtmlEditCommand command) {
    for (const HtmlEditRow& row : kHtmlEditRows)
        if (row.command == command)
            return &row;
    return nullptr;
}

} // namespace

CHtmlEditCtrl2::CHtmlEditCtrl2(QWidget* parent)
    : QWebEngineView(parent),
      m_page(new reading::MailViewPage(reading::SharedMailViewProfile(), nullptr, this)), m_askLink(AskLink),
      m_askImage(AskImage) {
    setPage(m_page);
    setAccessibleName(QStringLiteral("HTML編集"));
    // The program's own menu for the page, not the browser's (which offers navigation).
    setContextMenuPolicy(Qt::NoContextMenu);
    // Both a load the page starts itself and LoadPage make earlier answers stale: any callback
    // still pending sees a changed count and reports failure.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        ++m_generation;
        m_ready = false;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // NewDocument clears the path before its empty setHtml, so that load finishes without
        // making the control ready.
        if (!ok || m_pagePath.empty())
            return;
        // Captured so that, if another load starts while the edit mode is being applied, this late
        // answer neither marks the page ready nor emits documentReady.
        const quint64 generation = m_generation;
        // The view's focus proxy receives the keys typed into the page, so it is filtered again on
        // each load to catch the Ctrl shortcuts.
        WatchKeys(focusProxy());
        ApplyEditMode([this, generation] {
            if (generation != m_generation)
                return;
            m_ready = true;
            emit documentReady();
        });
    });
}

void CHtmlEditCtrl2::LoadPage(const std::filesystem::path& page) {
    // The count is raised here as well as on loadStarted, so answers pending from the old page
    // fail even before the browser reports the new load.
    ++m_generation;
    m_ready = false;
    m_pagePath = page;
    m_page->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void CHtmlEditCtrl2::NewDocument() {
    ++m_generation;
    m_ready = false;
    m_pagePath.clear();
    m_page->setHtml(QString());
}

void CHtmlEditCtrl2::SetEditMode(bool on) {
    m_editMode = on;
    // Before the page is ready the mode is only stored; the loadFinished handler applies it.
    if (m_ready)
        ApplyEditMode({});
}

void CHtmlEditCtrl2::ApplyEditMode(std::function<void()> then) {
    // This runs directly on the page rather than through Run, because Run refuses while m_ready is
    // false, and this call is what makes the page ready. The trailing true gives the script a
    // value; the callback runs whatever the page answers.
    const QString script = QStringLiteral("document.designMode = %1; true;")
                               .arg(m_editMode ? QStringLiteral("'on'") : QStringLiteral("'off'"));
    m_page->runJavaScript(script, kScriptWorld, [then = std::move(then)](const QVariant&) {
        if (then)
            then();
    });
}

CHtmlEditCtrl2::~CHtmlEditCtrl2() {
    // The page answers the calls still open when it goes; it goes while this control is whole,
    // so those answers find the control as it was, not a half-destroyed widget.
    ++m_generation;
    delete m_page;
}

bool CHtmlEditCtrl2::Run(const QString& script,
                         std::function<void(bool current, const QVariant& result)> done) {
    // Nothing is sent when no page is ready, and the callback is then never called.
    if (!m_ready)
        return false;
    const quint64 generation = m_generation;
    // The callback reports current only if the control still exists and no load began since
    // sending; results from a stale page are still passed on, but flagged.
    QPointer<CHtmlEditCtrl2> self(this);
    m_page->runJavaScript(script, kScriptWorld,
                          [self, generation, done = std::move(done)](const QVariant& result) {
                              if (done)
                                  done(self && self->m_generation == generation, result);
                          });
    return true;
}

bool CHtmlEditCtrl2::ExecNamed(const QString& name, const QVariant& value, Done done) {
    // Supported and enabled first, as the editor's commands have always required.
    const QString script =
        QStringLiteral(
            "(function(c, v) {"
            " if (!document.queryCommandSupported(c) || !document.queryCommandEnabled(c)) return false;"
            " return document.execCommand(c, false, v); })(%1, %2)")
            .arg(Literal(name), Literal(value));
    // A refusal inside the page returns false, so done gets false both for an unsupported or
    // disabled command and for a stale answer.
    return Run(script, [done = std::move(done)](bool current, const QVariant& result) {
        if (done)
            done(current && result.toBool());
    });
}

bool CHtmlEditCtrl2::Exec(HtmlEditCommand command, Done done) {
    if (!m_ready)
        return false;
    const HtmlEditRow* row = FindHtmlEditRow(command);
    if (!row)
        return false;
    // Rows with an exec name run as document.execCommand through a script; clipboard rows go to
    // the browser's own action instead.
    if (row->action == QWebEnginePage::NoWebAction)
        return ExecNamed(QString::fromLatin1(row->execName), {}, std::move(done));
    m_page->triggerAction(row->action);
    // triggerAction gives no answer, so success is reported on the next event-loop turn. done is
    // therefore never called inside Exec, and never after the control is gone, since the timer is
    // tied to this.
    if (done)
        QTimer::singleShot(0, this, [done = std::move(done)] { done(true); });
    return true;
}

bool CHtmlEditCtrl2::SetForeColor(uint32_t color, Done done) {
    return ExecNamed(QStringLiteral("foreColor"), ColorLiteral(color), std::move(done));
}

bool CHtmlEditCtrl2::SetBackColor(uint32_t color, Done done) {
    return ExecNamed(QStringLiteral("backColor"), ColorLiteral(color), std::move(done));
}

bool CHtmlEditCtrl2::SetFontSize(int size, Done done) {
    // Outside the HTML font sizes 1 to 7, nothing is sent and false comes back, so the callback
    // never runs.
    if (size < 1 || size > 7)
        return false;
    return ExecNamed(QStringLiteral("fontSize"), QString::number(size), std::move(done));
}

bool CHtmlEditCtrl2::GetFontSize(std::function<void(bool ok, int size)> done) {
    return Run(QStringLiteral("document.queryCommandSupported('fontSize') ? "
                              "String(document.queryCommandValue('fontSize')) : ''"),
               [done = std::move(done)](bool current, const QVariant& result) {
                   // The page answers a string, and a mixed selection answers an empty one, which
                   // fails toInt: "3" gives ok with 3, while "" gives false with 0.
                   bool number = false;
                   const int size = result.toString().toInt(&number);
                   const bool ok = current && number && size >= 1 && size <= 7;
                   if (done)
                       done(ok, ok ? size : 0);
               });
}

bool CHtmlEditCtrl2::SetFontName(const std::string& name, Done done) {
    // The browser takes an unquoted name of several words as no change at all: quote it as CSS.
    QString family = QString::fromStdString(name);
    // Backslashes and single quotes are dropped so the name cannot end the quoted string early: My
    // Font becomes 'My Font'.
    family.remove(QLatin1Char('\\')).remove(QLatin1Char('\''));
    return ExecNamed(QStringLiteral("fontName"), QLatin1Char('\'') + family + QLatin1Char('\''),
                     std::move(done));
}

bool CHtmlEditCtrl2::GetFontName(std::function<void(bool ok, std::string name)> done) {
    return Run(QStringLiteral("document.queryCommandEnabled('fontName') ? "
                              "String(document.queryCommandValue('fontName')) : null"),
               [done = std::move(done)](bool current, const QVariant& result) {
                   // For example, a value "A B", serif is cut at the comma to "A B" with its
                   // quotes; the matching outer quotes are then removed, leaving A B.
                   QString name = result.toString().trimmed();
                   // A family list names its first family; quotes are the list's, not the name's.
                   if (name.contains(QLatin1Char(',')))
                       name = name.section(QLatin1Char(','), 0, 0).trimmed();
                   if (name.size() >= 2 &&
                       (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')) &&
                       name.back() == name.front())
                       name = name.mid(1, name.size() - 2);
                   // A disabled fontName command answers null, which makes ok false even though
                   // the text was processed.
                   const bool ok = current && result.isValid() && !result.isNull();
                   if (done)
                       done(ok, ok ? name.toStdString() : std::string());
               });
}

bool CHtmlEditCtrl2::InsertHyperlink(const std::string& address, Done done) {
    // Checked before asking, so the user is never prompted when no page can take the link.
    if (!m_ready)
        return false;
    std::string target = address;
    if (target.empty()) {
        const std::optional<QString> asked = m_askLink ? m_askLink(this) : std::nullopt;
        if (!asked)
            return false;
        target = asked->trimmed().toStdString();
    }
    // The address check covers both given and asked addresses; a refused one returns false with
    // nothing sent.
    if (!IsAllowedLinkAddress(target))
        return false;
    return ExecNamed(QStringLiteral("createLink"), QString::fromStdString(target), std::move(done));
}

bool CHtmlEditCtrl2::InsertImage(const std::filesystem::path& file, Done done) {
    if (!m_ready)
        return false;
    std::filesystem::path image = file;
    if (image.empty()) {
        const std::optional<QString> asked = m_askImage ? m_askImage(this) : std::nullopt;
        if (!asked || asked->isEmpty())
            return false;
        image = asked->toStdString();
    }
    // Full encoding turns spaces and non-ASCII characters of the path into percent escapes, so the
    // page receives a valid file URL.
    const QString url =
        QUrl::fromLocalFile(QString::fromStdString(image.string())).toString(QUrl::FullyEncoded);
    QPointer<CHtmlEditCtrl2> self(this);
    return ExecNamed(QStringLiteral("insertImage"), url, [self, image, done = std::move(done)](bool ok) {
        // An image is recorded only when the page accepted it, only once per path, and only while
        // the control still exists.
        if (ok && self &&
            std::find(self->m_insertedImages.begin(), self->m_insertedImages.end(), image) ==
                self->m_insertedImages.end())
            self->m_insertedImages.push_back(image);
        if (done)
            done(ok);
    });
}

bool CHtmlEditCtrl2::InsertText(const std::string& text, Done done) {
    QString value = QString::fromStdString(text);
    // Windows line breaks become single newlines, so each break of the text reaches the page as
    // one \n.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return ExecNamed(QStringLiteral("insertText"), value, std::move(done));
}

bool CHtmlEditCtrl2::PasteSignature(int index, Done done) {
    // Checked before loading, so a bad index or an unready page reads no files.
    if (index < 0 || index >= common::kSignatureCount || !m_ready)
        return false;
    common::CSignatureSet signatures;
    // The signature files are read again from the mail root on every paste, so the latest saved
    // text is used.
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, m_mailRoot);
    const std::string& body = signatures.texts[static_cast<size_t>(index)];
    if (body.empty())
        return false;
    QPointer<CHtmlEditCtrl2> self(this);
    return InsertText(body, [self, index, done = std::move(done)](bool ok) {
        // The signal follows only a successful insertion, and only while the control exists.
        if (ok && self)
            emit self->signaturePasted(index);
        if (done)
            done(ok);
    });
}

void CHtmlEditCtrl2::GetDocumentHtml(std::function<void(bool ok, std::string html)> done) {
    // With no page file there is nothing to read: done is called at once with true and an empty
    // text.
    if (m_pagePath.empty()) {
        done(true, {});
        return;
    }
    // The parser's skeleton of an empty file is an empty document too.
    const QString script = QStringLiteral(
        "(function() { var d = document; if (!d.documentElement) return '';"
        " var html = d.documentElement.outerHTML;"
        " if (!d.doctype && html == '<html><head></head><body></body></html>') return '';"
        " return (d.doctype ? new XMLSerializer().serializeToString(d.doctype) + '\\n' : '') + html; })()");
    // Anything but a string from the current page counts as a failure.
    const bool sent = Run(script, [done](bool current, const QVariant& result) {
        if (current && result.typeId() == QMetaType::QString)
            done(true, result.toString().toStdString());
        else
            done(false, {});
    });
    // Run refuses while no page is ready; done is then called synchronously with false, so it
    // still always runs.
    if (!sent)
        done(false, {});
}

bool CHtmlEditCtrl2::CanUndo(std::function<void(bool canUndo)> done) {
    return Run(QStringLiteral("document.queryCommandEnabled('undo')"),
               [done = std::move(done)](bool current, const QVariant& result) {
                   if (done)
                       done(current && result.toBool());
               });
}

bool CHtmlEditCtrl2::HandleKey(int key) {
    // Ctrl shortcuts: U undo, D delete, P paste, C copy, T cut, and J, K, L for the signatures.
    switch (key) {
    case Qt::Key_U:
        Exec(HtmlEditCommand::Undo);
        return true;
    case Qt::Key_D:
        Exec(HtmlEditCommand::Delete);
        return true;
    case Qt::Key_P:
        Exec(HtmlEditCommand::Paste);
        return true;
    case Qt::Key_C:
        Exec(HtmlEditCommand::Copy);
        return true;
    case Qt::Key_T:
        Exec(HtmlEditCommand::Cut);
        return true;
    case Qt::Key_J:
    case Qt::Key_K:
    case Qt::Key_L:
        // Qt's key codes for J, K and L are consecutive, so J gives signature 0, K gives 1 and L
        // gives 2.
        PasteSignature(key - Qt::Key_J);
        return true;
    case Qt::Key_N:
    case Qt::Key_H:
        return true; // taken so that nothing else acts on them
    default:
        return false;
    }
}

bool CHtmlEditCtrl2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // This list must match the cases of HandleKey, since a key listed here is swallowed
        // whether or not HandleKey acts on it. Other modifiers held with Ctrl do not stop a match.
        static constexpr int keys[] = {Qt::Key_U, Qt::Key_D, Qt::Key_P, Qt::Key_C, Qt::Key_T,
                                       Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_N, Qt::Key_H};
        const bool ours = (key->modifiers() & Qt::ControlModifier) &&
                          std::find(std::begin(keys), std::end(keys), key->key()) != std::end(keys);
        if (ours) {
            // The override is accepted so no shortcut of the window takes the key; the press acts.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                HandleKey(key->key());
            return true;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

void CHtmlEditCtrl2::WatchKeys(QObject* object) {
    if (!object || object == this)
        return;
    // Removing first keeps a single filter entry on a widget reached both through the focus proxy
    // on each load and through childEvent.
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

void CHtmlEditCtrl2::childEvent(QChildEvent* event) {
    // The browser's keys reach the widget it renders into, a child made when a page first shows.
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        WatchKeys(event->child());
    QWebEngineView::childEvent(event);
}

} // namespace compose
