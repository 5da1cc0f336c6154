#pragma once
// The compose window's signatures: signature 1-3 inserted at the caret (into the page of an HTML
// mail, else into the body), their names for the tool tips, which have a body for the menus, and
// the settings page where they are written.

#include <QObject>

#include <array>
#include <string>

#include "frame/CommandTable.h"

namespace compose {

class ComposeHtmlController;
struct ComposeContext;

class ComposeSignatureController : public QObject, public frame::CommandOwner {
public:
    ComposeSignatureController(ComposeContext& context, ComposeHtmlController& html);

    void RegisterCommands(frame::CommandTable& table) override;

    // Signature 0-2 at the caret; a body without the focus takes it at its start first.
    void InsertSignature(int signature);
    // The signatures' names (empty: undefined) and whether each has a body, as saved now.
    std::array<std::string, 3> Names() const;
    std::array<bool, 3> HasBodies() const;

private:
    ComposeContext& m_context;
    ComposeHtmlController& m_html;
};

} // namespace compose
