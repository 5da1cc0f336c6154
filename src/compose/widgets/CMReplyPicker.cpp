// The compose window's address picker commands: the chosen address-book entries go into To, Cc
// and Bcc.

#include <QPointer>
#include <QTextCursor>

#include "compose/ComposeIds.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "frame/RunContext.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/ControlIds.h"

namespace compose {

void CMReply::OnAddressPicker(int command) {
    if (!MainAlive())
        return;
    int mode = frame::AddressPicker::kModeBoxes;
    int field = 0;
    switch (command) {
    case kCtlToButton:
        mode = frame::AddressPicker::kModeTo;
        field = kCtlTo;
        break;
    case kCtlCcButton:
        mode = frame::AddressPicker::kModeCc;
        field = kCtlCc;
        break;
    case kCtlBccButton:
        mode = frame::AddressPicker::kModeBcc;
        field = kCtlBcc;
        break;
    default:
        break;
    }
    const frame::AddressPickerMaker& make = m_host->port().services().newAddressPicker;
    if (!make)
        return;
    // On the heap: the window (its parent) may be destroyed while the picker's loop runs, and a
    // dialog on the stack would then be deleted twice.
    QPointer<frame::AddressPicker> picker = make(*m_run, m_host->port(), mode, false, this);
    QPointer<CMReply> self(this);
    picker->handToCompose = [self](const frame::PickedRecipients& picked) {
        if (!self || self->IsClosed())
            return false;
        for (const std::string& line : picked.to)
            self->AddToAddresses(line);
        for (const std::string& line : picked.cc)
            self->AddCcAddresses(line);
        for (const std::string& line : picked.bcc)
            self->AddBccAddresses(line);
        return true;
    };
    if (runPicker)
        runPicker(*picker);
    else
        picker->exec();
    delete picker.data();
    if (!self)
        return;
    if (auto* edit = qobject_cast<CEditEdit*>(Control(field == 0 ? kCtlBody : field))) {
        edit->moveCursor(QTextCursor::End);
        edit->setFocus();
    }
}

} // namespace compose
