// The compose window's address picker commands: the chosen address-book entries go into To, Cc
// and Bcc.

#include <QPointer>
#include <QTextCursor>

#include "compose/ComposeIds.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "mainwnd/AddressDialogs.h"
#include "mainwnd/ComposeHost.h"
#include "mainwnd/Services.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace compose {

void CMReply::OnAddressPicker(int command) {
    if (!MainAlive())
        return;
    int mode = mainwnd::AddressPicker::kModeBoxes;
    int field = 0;
    switch (command) {
    case kCtlToButton:
        mode = mainwnd::AddressPicker::kModeTo;
        field = kCtlTo;
        break;
    case kCtlCcButton:
        mode = mainwnd::AddressPicker::kModeCc;
        field = kCtlCc;
        break;
    case kCtlBccButton:
        mode = mainwnd::AddressPicker::kModeBcc;
        field = kCtlBcc;
        break;
    default:
        break;
    }
    const mainwnd::AddressPickerMaker& make = m_host->port().services().newAddressPicker;
    if (!make)
        return;
    // On the heap: the window (its parent) may be destroyed while the picker's loop runs, and a
    // dialog on the stack would then be deleted twice.
    QPointer<mainwnd::AddressPicker> picker = make(*m_run, m_host->port(), mode, false, this);
    QPointer<CMReply> self(this);
    picker->handToCompose = [self](const mainwnd::PickedRecipients& picked) {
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
