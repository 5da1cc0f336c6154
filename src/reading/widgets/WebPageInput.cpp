/*
 * Drives text input into form fields of a web tab page through scripts whose answers come back
 * asynchronously. Single actions (insert, append, next field) each run one script and report a
 * FieldResult. WebLoginTyping chains login steps: each step's callback starts a single-shot pause
 * timer, and the timer's timeout runs the next step, until a step fails or the list ends. The free
 * functions at the end pick the selected tab's history entry and either type its ID or password
 * into the page or copy it to the secret clipboard.
 */
#include "reading/widgets/WebPageInput.h"

#include <QWidget>

#include "frame/UserPrompts.h"
#include "frame/widgets/SecretClipboard.h"
#include "reading/WebHistoryLogin.h"

namespace reading {

namespace {

// A null done is allowed; the script still runs and its answer is dropped.
void RunFieldScript(IWebTabPage& page, const QString& script, FieldDone done) {
    page.RunScript(script, [done = std::move(done)](const QVariant& answer) {
        if (done)
            done(ParseFieldResult(answer.toString()));
    });
}

} // namespace

void InsertIntoField(IWebTabPage& page, const QString& text, const QString& origin, FieldDone done) {
    RunFieldScript(page, InsertTextScript(text, origin), std::move(done));
}

void ReadField(IWebTabPage& page, std::function<void(std::optional<QString> text)> done) {
    page.RunScript(ReadFieldScript(), [done = std::move(done)](const QVariant& answer) {
        if (!done)
            return;
        // A null or invalid script answer means no field could be read.
        if (answer.isNull() || !answer.isValid())
            done(std::nullopt);
        else
            done(answer.toString());
    });
}

void AppendToField(IWebTabPage& page, const QString& text, FieldDone done) {
    QPointer<IWebTabPage> guarded(&page);
    // Appending reads the field first, then writes the combined text with a second script; the
    // page may be destroyed between the two.
    ReadField(page, [guarded, text, done = std::move(done)](std::optional<QString> field) mutable {
        if (!field || !guarded) {
            if (done)
                done(field ? FieldResult::kFailed : FieldResult::kNoField);
            return;
        }
        const std::string added = FieldAppendText(field->toStdString(), text.toStdString());
        RunFieldScript(*guarded, AppendTextScript(QString::fromStdString(added)), std::move(done));
    });
}

void MoveToNextField(IWebTabPage& page, const QString& origin, FieldDone done) {
    RunFieldScript(page, NextFieldScript(origin), std::move(done));
}

WebLoginTyping::WebLoginTyping(IWebTabPage& page, std::vector<LoginStep> steps, const QString& origin,
                               QObject* parent)
    : QObject(parent), m_page(&page), m_steps(std::move(steps)), m_origin(origin) {
    // One single-shot precise timer spaces the steps; its timeout always goes to RunStep.
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &WebLoginTyping::RunStep);
}

// Starting again resets the step index and replaces the callback.
void WebLoginTyping::Start(FieldDone done) {
    m_done = std::move(done);
    m_next = 0;
    m_running = true;
    RunStep();
}

void WebLoginTyping::RunStep() {
    // Calls after Finish, such as a timer already queued, do nothing.
    if (!m_running)
        return;
    if (!m_page) {
        Finish(FieldResult::kFailed);
        return;
    }
    if (m_next >= m_steps.size()) {
        Finish(FieldResult::kDone);
        return;
    }
    const LoginStep& step = m_steps[m_next++];
    // The step callback holds a QPointer, so an answer arriving after this object is destroyed is
    // ignored.
    QPointer<WebLoginTyping> self(this);
    auto ended = [self, kind = step.kind](FieldResult result) {
        if (self)
            self->StepEnded(kind, result);
    };
    switch (step.kind) {
    case LoginStep::kText:
        InsertIntoField(*m_page, QString::fromStdString(step.text), m_origin, ended);
        break;
    case LoginStep::kTab:
        MoveToNextField(*m_page, m_origin, ended);
        break;
    case LoginStep::kReturn:
        RunFieldScript(*m_page, ReturnKeyScript(m_origin), ended);
        break;
    case LoginStep::kPause:
        // A pause step runs no script; it ends at once, so only the timer's delay for this kind
        // applies.
        StepEnded(step.kind, FieldResult::kDone);
        break;
    }
}

void WebLoginTyping::StepEnded(LoginStep::Kind kind, FieldResult result) {
    // Any result other than kDone, such as kOtherSite, stops the remaining steps.
    if (result != FieldResult::kDone) {
        Finish(result);
        return;
    }
    m_pause.start(LoginStepPauseMs(kind));
}

void WebLoginTyping::Finish(FieldResult result) {
    if (!m_running)
        return;
    m_running = false;
    m_pause.stop();
    // The callback is moved out before it is called, so it runs at most once even if it starts new
    // typing.
    if (FieldDone done = std::move(m_done))
        done(result);
}

WebLoginTyping* TypeLoginIntoSelectedPage(IWebTabStrip& strip, frame::UserPrompts* prompts, int kind,
                                          QObject* parent) {
    const int selected = strip.SelectedTab();
    // A negative selection or a missing page types nothing and returns null.
    IWebTabPage* page = selected >= 0 ? strip.Page(selected) : nullptr;
    if (!page)
        return nullptr;
    const common::CUrlHistoryTable& history = strip.history();
    const std::string pageUrl = page->url().toString().toStdString();
    const reading::WebLoginChoice choice = reading::ChooseWebLogin(history, pageUrl, selected, kind);
    // With no matching entry, the choice's message is shown only when it is not empty and prompts
    // are given.
    if (choice.entry < 0) {
        if (prompts && !choice.message.empty())
            prompts->ShowMessage(choice.message, frame::MessageIcon::Warning);
        return nullptr;
    }
    const auto slot = static_cast<size_t>(choice.entry);
    // Kind 1 types the ID; any other kind types the password.
    const std::string login = kind == 1 ? history.logins[slot] : history.passwords[slot];
    const QString origin = QString::fromStdString(reading::WebOrigin(history.urls[slot]));
    // The view gets keyboard focus before the scripts run in it.
    if (QWidget* view = page->view())
        view->setFocus(Qt::OtherFocusReason);
    // The object belongs to parent in Qt's ownership and is not deleted here when typing ends.
    auto* typing = new WebLoginTyping(*page, SplitLoginText(login), origin, parent);
    typing->Start([prompts](FieldResult result) {
        // The page moved to another site while the login was typed: the rest was kept back.
        if (result == FieldResult::kOtherSite && prompts)
            prompts->ShowMessage(std::string(reading::kWebLoginOtherSiteMessage),
                                 frame::MessageIcon::Warning);
    });
    return typing;
}

void CopyWebTabLoginToClipboard(IWebTabStrip& strip, int kind) {
    // A selected tab without a history entry copies nothing.
    const int entry = strip.EntryOfTab(strip.SelectedTab());
    if (entry < 0)
        return;
    const auto slot = static_cast<size_t>(entry);
    const common::CUrlHistoryTable& history = strip.history();
    frame::SecretClipboard::Shared().Copy(
        QString::fromStdString(kind == 1 ? history.logins[slot] : history.passwords[slot]));
}

} // namespace reading
