#pragma once
// HTML editing in the compose window: the switch between text and HTML mail, the view tabs
// (page editor, HTML source, preview) with edits carried between them, the formatting row and its
// colour popup, the body defaults, signatures and edit commands on the page, and the page's HTML
// for a send or a save.

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "frame/CommandTable.h"

class QEvent;

namespace compose {

class CHtmlEditCtrl2;
struct ComposeContext;

class ComposeHtmlController : public QObject, public frame::CommandOwner {
    Q_OBJECT
public:
    explicit ComposeHtmlController(ComposeContext& context);

    // The toggle, the formatting row, the colours and the body defaults.
    void RegisterCommands(frame::CommandTable& table) override;

    // Text mail to HTML mail (a new page from the text, or the text's own page made safe), or
    // back after the question; Cancel keeps the HTML.
    void SwitchHtmlText();
    // Shows view tab 0 (page editor), 1 (HTML source) or 2 (preview), carrying edits across.
    void ShowTab(int tab);
    int Tab() const { return m_shownTab; }
    // The body's HTML for the send, with a line break after every <br>: from the source field on
    // tab 1, else from the editor, which answers later; empty in text mode. `ok` is false when
    // the editor could not be read and the last page the window holds is given instead.
    void Source(std::function<void(bool ok, const std::string& html)> done);
    // The image files the user inserted in the editor; the send embeds only these and the files
    // of the mail's own folder.
    std::set<std::filesystem::path> InsertedImages() const;
    // Signature 0-2 pasted into the page; false when the page editor is not the shown tab of an
    // HTML mail (the text body takes it then).
    bool PasteSignature(int signature);
    // An edit command (copy, cut, paste, undo, delete, select all) run on the page; false when
    // the page editor is not the shown tab of an HTML mail.
    bool RunEditCommand(int id);
    // Part of the pane visibility: the HTML row while the body is HTML, the text tools otherwise.
    void ShowControls();
    // A key that types into the page (it marks the mail changed).
    bool IsEditKey(QObject* watched, QEvent* event) const;

    CHtmlEditCtrl2* editor() const;
    CHtmlEditCtrl2* preview() const;

private:
    void LayoutPane();
    void OnFormat(int id);
    void OnColor(int id);
    void OnFontSize(int step);
    void OnColorPopup();
    void OnFontNameChange();
    void OnApplyDefaults();
    void ApplyDefaults(const std::string& html);
    std::optional<std::string> RunDefaultsDialog(const std::string& html);
    void SyncFontNameCombo(const std::string& html);
    void SelectFont(const std::string& name);
    void LoadEditor(const std::string& page);
    void LoadPreview(const std::string& page);
    void SetSourceText(const std::string& html);
    // Runs `then` with the page's HTML if the mail is still HTML when the page answers.
    void WithSource(std::function<void(const std::string& html)> then);

    ComposeContext& m_context;
    int m_shownTab = 0;
    quint64 m_tabChanges = 0; // a tab change makes the answers of the one before stale
    bool m_switchingTab = false;
};

} // namespace compose
