#pragma once
// Shows the selected mail: the display worker's requests and results, the content view's page and
// the note above it, the HTML switch, the read delay, full screen and finding in the page.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/MailRecords.h"
#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"
#include "reading/MailDisplayWorker.h"

namespace frame {
class ReadingServices;
} // namespace frame

namespace reading {

class MailDisplayController : public frame::CommandOwner, public frame::MailDisplayPort {
public:
    MailDisplayController(frame::RunContext& run, frame::MainWindowPort& port);
    // The window's mail display, put into the window's areas.
    static std::unique_ptr<frame::CommandOwner> Make(frame::ControllerWiring& wiring);
    ~MailDisplayController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    // The window's row selection: a deleted item of the trash or junk list with its origin note,
    // a received mail (its HTML page when the options ask for it), a sent or pending item.
    bool ShowSelectedRow(int listId, int row) override;
    // One mail file of the current list (flags: the row's flags word), parsed by the display
    // worker; a missing file shows the no-item page (flags 0) or the no-items page (flags non-zero).
    void ShowSelectedMail(const std::string& path, uint32_t flags);
    // A pending or sent item (also one deleted into the trash) in the content view.
    void ShowMailInPreview(const std::string& path);
    // The HTML page of a row of the current list (command 1016); a second call shows the text.
    void ShowListItem(int row);
    // A signed or encrypted mail taken out of its layers (decrypted, its signature checked) into a
    // private work file, which the display worker shows with the state of the signature above
    // it; false when nothing could be taken out and the caller shows the mail as stored.
    bool UnwrapSmimeMail(const std::string& path, int listId, int mode);
    // Records a display request and wakes the display worker; `pageFolder` as in the request.
    void RequestMailDisplay(int mode, const std::string& mailPath, const std::string& textPath,
                            const std::string& attfPath, int listId, const std::string& pageFolder = {});
    // The unwrapped mail shown now: its private work file, the stored mail and the state line;
    // empty when the shown mail is no S/MIME mail.
    struct SmimeShown {
        std::string workFile;
        std::string mailPath;
        std::string stateLine;
    };
    const SmimeShown& smimeShown() const { return m_smimeShown; }
    bool IsMailDisplayBusy() const override;
    void StopMailDisplay() override;
    // Blocks until the display worker is idle (tests, benchmarks).
    void WaitMailDisplayIdle();
    // The note above a shown mail and the own-address marks of its recipients.
    std::string BuildMailInfoLine(const common::CMailHeader& header);
    void MarkOwnAddressRecipients(common::CMailHeader& header, int listId);
    // The content view finished loading `location` (a file: URL or path).
    void OnContentViewDownloadComplete(const std::string& location);
    void OnToggleHtmlDisplay(); // 1016
    void OnShowItemAgain();     // 1424
    void OnToggleContentView(); // 1425
    void OnFullScreen();        // 1087

    // Timer 1: started when a mail whose read flag is clear is shown; on firing the shown mail
    // is marked read.
    void ArmReadTimer();
    void OnReadTimer();
    void StopReadTimer() override { m_readTimer.stop(); }
    const QTimer& readTimer() const { return m_readTimer; }

    // A big mail is being prepared: the status line says so and the bar shows how far it is.
    bool preparingShown() const { return m_preparing; }

    bool IsHtmlShown() const override { return m_htmlShown; }
    const std::string& infoLine() const { return m_infoLine; }
    const std::string& contentPage() const { return m_contentPage; }
    bool pageLoading() const { return m_pageLoading; }
    bool htmlShown() const { return m_htmlShown; }
    int displayedCount() const { return m_displayedCount; }

private:
    struct DisplayResult;
    void RunDisplayPass(reading::MailDisplayPass& pass);
    void OnMailDisplayReady(const DisplayResult& result);
    // The display worker's progress through a big mail (-1 at its end), on the window's thread.
    void ShowPreparingProgress(int percent);
    // A signed mail's row was made from its wrapper; its content, now shown, tells whether it is
    // HTML and carries attachments, and the row and the file name follow (the list file with
    // the list's next save).
    void CorrectSignedMailFlags(const DisplayResult& result);
    // Navigates the content view to a page; a page shown here makes any display under way stale.
    void ShowContentPage(const std::filesystem::path& page, bool fromWorker = false);
    void ShowBlankPage(const char* namePattern, bool noItems);
    void SetInfoLine(const std::string& text);
    void SetButtonEnabled(int id, bool enabled);
    void SetButtonShown(int id, bool shown);
    bool OfferListRebuild(int listId, const char* question);
    int FindShownRow(int listId, const std::string& path) const;
    void ShowTrashItem(int row, uint32_t flags, const std::string& path);
    frame::ReadingServices* Reading();
    // The unwrapped mail is no longer shown: its work file and page go.
    void DropSmimeShown();
    bool WindowHidden();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    QObject m_receiver; // the worker's results are queued to it, so none arrives after the end
    QTimer m_readTimer;
    std::string m_infoLine;
    std::string m_contentPage;
    std::string m_shownHtmlFile;
    bool m_pageLoading = false;
    bool m_htmlShown = false;
    bool m_shownFromTrash = false;
    bool m_contentViewAttached = false;
    int m_displayedCount = 0;
    bool m_preparing = false;
    std::string m_statusLineBeforePreparing;
    SmimeShown m_smimeShown;
    // Last, so that it ends first: its thread posts to this controller.
    std::unique_ptr<reading::MailDisplayWorker> m_displayWorker;
};

} // namespace reading
