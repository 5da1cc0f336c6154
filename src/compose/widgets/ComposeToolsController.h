#pragma once
// The compose window's tools: the edit commands on the focused field (on the page of an HTML
// mail), the view toggles of its rows, the mail font's size, insert and overwrite mode, the wrap
// and phone settings, help, text dragged from field to field and a file's text as the body.

#include <QObject>

#include <QPointer>

#include <filesystem>

#include "frame/CommandTable.h"

class QPoint;

namespace compose {

class CEditEdit;
class ComposeHtmlController;
struct ComposeContext;

class ComposeToolsController : public QObject, public frame::CommandOwner {
public:
    ComposeToolsController(ComposeContext& context, ComposeHtmlController& html);

    void RegisterCommands(frame::CommandTable& table) override;

    // The body replaced by a file's whole text; false for a missing or empty file.
    bool SetBodyFromFile(const std::filesystem::path& path);

private:
    void RunEditCommand(int id);
    void ToggleViewFlag(int flag);
    void ChangeMailFont(bool larger);
    void ShowInsertMode(bool insert);
    void StoreWrapSettings();
    void OnBlankLinesCheck();
    void OnHelp();
    void OnFieldDropOutside(CEditEdit* source, const QPoint& screenPoint);

    ComposeContext& m_context;
    ComposeHtmlController& m_html;
    QPointer<CEditEdit> m_dragSource;
    int m_dragStart = 0, m_dragEnd = 0;
};

} // namespace compose
