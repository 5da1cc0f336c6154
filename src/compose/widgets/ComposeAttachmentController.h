#pragma once
// The compose window's attachments: the attachments dialog opened with its file chooser first
// (the button, the tool and the menu item) or with its list first (the check button), and files
// added from outside; a redirect takes none.

#include <QObject>

#include <string>

#include "frame/CommandTable.h"

namespace compose {

struct ComposeContext;

class ComposeAttachmentController : public QObject, public frame::CommandOwner {
public:
    explicit ComposeAttachmentController(ComposeContext& context);

    // 1528 and 1239.
    void RegisterCommands(frame::CommandTable& table) override;

    // Dialog mode 1 (the file chooser at once) or 2 (the list first); the chosen list goes into
    // the field, and a simple view turns detailed to show it.
    void OnAttach(int dialogMode);
    // A file appended to the attachment list; a path the list cannot hold is refused with a
    // message (false).
    bool AddAttachmentFile(const std::string& path);

private:
    ComposeContext& m_context;
};

} // namespace compose
