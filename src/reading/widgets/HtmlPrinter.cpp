#include "reading/widgets/HtmlPrinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTimer>

#include <atomic>

#include "reading/widgets/MailView.h"

namespace reading {

namespace {

std::atomic<bool> g_printing{false};
constexpr int kLoadGuardMs = 20000;

// One print: its view and printer live until the view reports the end of the print.
class HtmlPrintJob : public QObject {
public:
    HtmlPrintJob(std::unique_ptr<QPrinter> printer, std::function<void(bool)> done)
        : QObject(QCoreApplication::instance()), m_printer(std::move(printer)), m_done(std::move(done)),
          m_view(std::make_unique<MailView>(LinkOpener())) {
        m_view->setAttribute(Qt::WA_DontShowOnScreen);
        connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (!ok)
                return Finish(false);
            Print();
        });
        // A page whose load never ends would hold the one print of the process for ever: it is
        // given up, and the next print may run.
        m_loadGuard.setSingleShot(true);
        m_loadGuard.setInterval(kLoadGuardMs);
        connect(&m_loadGuard, &QTimer::timeout, this, [this] {
            m_view->page()->triggerAction(QWebEnginePage::Stop);
            Finish(false);
        });
        connect(m_view.get(), &QWebEngineView::printFinished, this, [this](bool ok) { Finish(ok); });
        connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, this,
                [this](const QString&, bool ok) { Finish(ok); });
    }

    void Start(const std::filesystem::path& page) {
        m_loadGuard.start();
        m_view->ShowPage(page);
    }

private:
    void Print() {
        m_loadGuard.stop();
        if (m_finished)
            return;
        // A print into a file is the engine's own PDF, which keeps the text as text; a printer
        // gets the pages drawn.
        if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            m_view->page()->printToPdf(m_printer->outputFileName(), m_printer->pageLayout());
        else
            m_view->print(m_printer.get());
    }

    void Finish(bool ok) {
        m_loadGuard.stop();
        if (m_finished)
            return;
        m_finished = true;
        g_printing = false;
        if (m_done)
            m_done(ok);
        deleteLater();
    }

    std::unique_ptr<QPrinter> m_printer;
    std::function<void(bool)> m_done;
    std::unique_ptr<MailView> m_view;
    QTimer m_loadGuard;
    bool m_finished = false;
};

} // namespace

bool IsHtmlPrintBusy() {
    return g_printing;
}

bool StartHtmlPrint(const std::filesystem::path& page, std::unique_ptr<QPrinter> printer,
                    std::function<void(bool ok)> done) {
    bool idle = false;
    if (!g_printing.compare_exchange_strong(idle, true))
        return false;
    auto* job = new HtmlPrintJob(std::move(printer), std::move(done));
    job->Start(page);
    return true;
}

} // namespace reading
