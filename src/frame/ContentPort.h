#pragma once
// The shown mail: the content view's text, the viewing history, the viewer windows.

#include <string>

namespace frame {

class ContentPort {
public:
    virtual ~ContentPort() = default;

    // Stops the delay that marks the shown mail read.
    virtual void StopReadTimer() = 0;
    // A mail shown is recorded in the viewing history (an empty path: nothing is shown).
    virtual void AddViewHistory(int listId, const std::string& title, const std::string& path) = 0;
    // The viewing history emptied (its files moved with a renamed folder).
    virtual void ClearViewHistory() = 0;
    // The text the user selected in the content view; empty when none (or no view).
    virtual std::string SelectedContentText() = 0;
    // A search hit's word marked in the page the content view shows next (the hit's mail):
    // `text` as the hit holds it, the hit's place the first one after `lineStart` + text.
    virtual void MarkFoundText(const std::string& text, const std::string& lineStart, bool caseSensitive) = 0;
    // A drafts, sent or pending record shown in the text view (an empty path: none).
    virtual void ShowSendItemPreview(const std::string& recordPath) = 0;
    // The viewer windows showing mails of a list closed, before the list goes away (a deleted
    // or excluded folder). A window without viewers does nothing.
    virtual void CloseViewersOfList(int /*listId*/) {}
};

} // namespace frame
