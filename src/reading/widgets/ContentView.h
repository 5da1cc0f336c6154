#pragma once
// The main window's content view: the safe mail view that shows the selected mail's page, with a
// find bar over the shown page.

#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>

#include "reading/widgets/MailView.h"

class QLineEdit;
class QPushButton;

namespace reading {

class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(LinkOpener openLink, QWidget* parent = nullptr);

    void ShowPage(const std::filesystem::path& page);
    QUrl address() const;
    MailView* view() const { return m_view; }
    // Opens the find bar with its text field focused; Escape or its close button hides it.
    void OpenFindBar();
    QWidget* findBar() const { return m_findBar; }
    // Finds the next (or previous) place of the find bar's text in the page.
    void FindNext(bool backward = false);
    // Marks a search hit's word in the page that the next ShowPage loads, as the find bar marks
    // a word: every place of it, the hit's own place the current one (the first place after
    // `lineStart` + text in the page's text). A later mark replaces one not yet shown.
    void MarkOnNextPage(const std::string& text, const std::string& lineStart, bool caseSensitive);

signals:
    // A load of the view ended (the page it was told to show or a link the user followed).
    void loadFinished(const QUrl& location);
    // A hit's word was marked: how many places the page has and which one (from 1) is current.
    void hitMarked(int places, int current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PendingMark {
        std::string text, lineStart;
        bool caseSensitive = false;
        bool pageAsked = false; // ShowPage was called after the mark was asked for
    };
    void ApplyMark(const PendingMark& mark);
    // Finds the mark's text `times` more times, one after the other, and tells the last result.
    void StepMark(const QString& text, QWebEnginePage::FindFlags flags, int times);

    MailView* m_view;
    QWidget* m_findBar;
    QLineEdit* m_findText;
    std::optional<PendingMark> m_mark;
};

} // namespace reading
