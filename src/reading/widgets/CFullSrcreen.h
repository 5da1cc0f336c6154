#pragma once
// The shown mail page alone in a window that fills the screen, in the safe mail view.

#include <QDialog>
#include <QUrl>

#include "reading/widgets/MailView.h"

namespace reading {

class CFullSrcreen : public QDialog {
    Q_OBJECT
public:
    // Links the user follows in the page go to `openLink`.
    explicit CFullSrcreen(QWidget* parent = nullptr, LinkOpener openLink = {});

    // The page shown once the window opens (the content view's current address).
    void SetAddress(const QUrl& address) { m_address = address; }
    QUrl address() const { return m_address; }
    void SetCaption(const QString& caption);
    MailView* view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutView();

    QUrl m_address;
    MailView* m_view;
    bool m_placed = false;
};

} // namespace reading
