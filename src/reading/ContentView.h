#pragma once
// The main window's content view: the safe mail view that shows the selected mail's page, with a
// find bar over the shown page.

#include <QUrl>
#include <QWidget>

#include <filesystem>

#include "reading/MailView.h"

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

signals:
    // A load of the view ended (the page it was told to show or a link the user followed).
    void loadFinished(const QUrl& location);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MailView* m_view;
    QWidget* m_findBar;
    QLineEdit* m_findText;
};

} // namespace reading
