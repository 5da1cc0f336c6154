/*
 * A dialog holding one MailView, placed and sized the first time it is shown, then laid out again
 * on every resize with fixed margins. The address set beforehand is loaded only on that first
 * show, so SetAddress must come before the dialog opens.
 */
#include "reading/widgets/CFullSrcreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "frame/widgets/ThemedButtonLook.h"
#include "reading/widgets/EscapeCloses.h"

namespace reading {
namespace {

constexpr int kViewLeft = 10;
constexpr int kViewTop = 10;
constexpr int kViewRightMargin = 15;
constexpr int kViewBottomMargin = 30;
constexpr int kSizeReduction = 20;
const QString kTitle = QStringLiteral("全画面表示");

} // namespace

CFullSrcreen::CFullSrcreen(QWidget* parent, LinkOpener openLink)
    : QDialog(parent), m_view(new MailView(std::move(openLink), this)) {
    setObjectName("fullScreenWindow");
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    m_view->setObjectName("fullScreenView");
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());
    CloseOnEscape(*this);
}

void CFullSrcreen::SetCaption(const QString& caption) {
    // A mail without an information line still gives the window a name on the task bar.
    setWindowTitle(caption.isEmpty() ? kTitle : caption);
}

void CFullSrcreen::showEvent(QShowEvent* event) {
    // Placing and loading happen once; later shows keep the size the user gave and do not reload
    // the page.
    if (!m_placed) {
        m_placed = true;
        // The size of a maximised window, 20 pixels less each way, from the top-left corner.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize area = screen->availableGeometry().size();
            resize(area.width() - kSizeReduction, area.height() - kSizeReduction);
            move(screen->availableGeometry().topLeft());
        }
        LayoutView();
        // An address that was never set stays invalid, and the view is left empty.
        if (m_address.isValid())
            m_view->load(m_address);
    }
    QDialog::showEvent(event);
}

void CFullSrcreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutView();
}

void CFullSrcreen::LayoutView() {
    // Margins are 10 on the left and top, 15 on the right and 30 at the bottom, so an 800 by 600
    // window gives a 775 by 560 view; sizes clamp at zero for tiny windows.
    m_view->setGeometry(kViewLeft, kViewTop, std::max(0, width() - kViewLeft - kViewRightMargin),
                        std::max(0, height() - kViewTop - kViewBottomMargin));
}

} // namespace reading
