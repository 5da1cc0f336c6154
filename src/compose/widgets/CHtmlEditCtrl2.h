#pragma once
// The HTML editor and preview of HTML mail: a browser view that shows a page file and, with editing
// on, lets the user edit it in place. Every command goes to the page as it is at that moment
// through document.execCommand, run in a script world of the program's own; the page's own scripts
// never run (script is off for its world) and it loads nothing remote (the mail view's profile).
//
// The page answers asynchronously, so reads and command results come back through callbacks on
// the user-interface thread; no call here waits in a nested event loop. A command answers false
// at once, and never calls its callback, when no document is held (none loaded yet, a load under
// way, or an empty document); otherwise it answers true and the callback gets the page's answer.
// An answer that arrives after the next load began reports failure.

#include <QWebEngineView>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reading {
class MailViewPage;
}

namespace compose {

enum class HtmlEditCommand {
    Undo,
    Copy,
    Cut,
    Delete,
    Paste,
    SelectAll,
    Bold,
    Italic,
    Underline,
    JustifyLeft,
    JustifyCenter,
    JustifyRight,
    HorizontalLine,
};

class CHtmlEditCtrl2 : public QWebEngineView {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    // Asks the user for a link address or an image file; nullopt when the user cancels.
    using LinkAsker = std::function<std::optional<QString>(QWidget* parent)>;
    using ImageAsker = std::function<std::optional<QString>(QWidget* parent)>;

    // The script world the program's calls run in: not the page's, so they work with script off.
    static constexpr quint32 kScriptWorld = 0x5648; // any world id above the application world

    explicit CHtmlEditCtrl2(QWidget* parent = nullptr);
    ~CHtmlEditCtrl2() override;

    // Navigates to a page file; the edit mode last set is switched on or off when it has loaded,
    // and documentReady follows.
    void LoadPage(const std::filesystem::path& page);
    // An empty document: no page, nothing held; GetDocumentHtml answers an empty text.
    void NewDocument();
    // Remembered for every page loaded from now on, and applied at once to a page already loaded.
    void SetEditMode(bool on);
    bool EditMode() const { return m_editMode; }
    // True while a loaded page can take commands (EnsureDocument of the platform editor).
    bool HasDocument() const { return m_ready; }
    const std::filesystem::path& PagePath() const { return m_pagePath; }

    // The document's HTML, with its doctype; an empty text for an empty document. `done` is
    // always called (false with an empty text when the page could not be read).
    void GetDocumentHtml(std::function<void(bool ok, std::string html)> done);
    bool CanUndo(std::function<void(bool canUndo)> done);

    // The commands without a value; each needs the command supported and enabled in the page.
    bool Exec(HtmlEditCommand command, Done done = {});
    // Colours are 0x00BBGGRR.
    bool SetForeColor(uint32_t color, Done done = {});
    bool SetBackColor(uint32_t color, Done done = {});
    // 1-7; anything else answers false.
    bool SetFontSize(int size, Done done = {});
    // The size of the selection, 1-7; false when it has none (a mixed selection) or no document.
    bool GetFontSize(std::function<void(bool ok, int size)> done);
    bool SetFontName(const std::string& name, Done done = {});
    // The face the selection is shown in (the first of its family list that is installed).
    bool GetFontName(std::function<void(bool ok, std::string name)> done);
    // With an empty address the user is asked. Script addresses are refused (false, nothing asked
    // or inserted).
    bool InsertHyperlink(const std::string& address = {}, Done done = {});
    // With an empty path the user picks a file. The image is added to InsertedImages.
    bool InsertImage(const std::filesystem::path& file = {}, Done done = {});
    // The image files put into the page by InsertImage, in order, each once; the MIME builder
    // embeds these. Emptied by the user of the list when done.
    const std::vector<std::filesystem::path>& InsertedImages() const { return m_insertedImages; }
    void ClearInsertedImages() { m_insertedImages.clear(); }

    // Inserts plain text at the caret through the page (the user's clipboard is not used).
    bool InsertText(const std::string& text, Done done = {});
    // Where the signature files are (the mail root).
    void SetMailRoot(const std::filesystem::path& mailRoot) { m_mailRoot = mailRoot; }
    // Signature 0-2 at the caret; a signature with an empty body changes nothing (false).
    bool PasteSignature(int index, Done done = {});

    void SetLinkAsker(LinkAsker asker) { m_askLink = std::move(asker); }
    void SetImageAsker(ImageAsker asker) { m_askImage = std::move(asker); }

signals:
    // A page finished loading and the edit mode is applied.
    void documentReady();
    // A signature went into the page through the keys or PasteSignature.
    void signaturePasted(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // Runs `script` in the program's world when a document is held; the answer reaches `done`
    // only for the page it was sent to.
    bool Run(const QString& script, std::function<void(bool current, const QVariant& result)> done);
    bool ExecNamed(const QString& name, const QVariant& value, Done done);
    void ApplyEditMode(std::function<void()> then);
    bool HandleKey(int key);
    void WatchKeys(QObject* object);

    reading::MailViewPage* m_page;
    std::filesystem::path m_pagePath;
    std::filesystem::path m_mailRoot;
    std::vector<std::filesystem::path> m_insertedImages;
    LinkAsker m_askLink;
    ImageAsker m_askImage;
    bool m_editMode = false;
    bool m_ready = false;
    quint64 m_generation = 0; // counts loads, so answers of an earlier page are recognised
};

} // namespace compose
