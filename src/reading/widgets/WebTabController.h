#pragma once
// The web-mail view's own commands: home, back, forward, reload, registering the page as a tab and
// the history editor, and the keys that choose, delete and re-home the tabs and go to the address
// typed into the address combo.
// They work on the reading side's tab strip, made when the run starts web mail.

#include <memory>

#include "frame/CommandTable.h"

namespace store {
class FolderTreeController;
} // namespace store

namespace reading {

class ReadingService;
class WebTabStrip;

class WebTabController : public frame::CommandOwner {
public:
    // The tabs' rows go into `tree` while the controller lives. Without a reading side (null)
    // the commands do nothing and the tree shows no tabs.
    WebTabController(ReadingService* reading, store::FolderTreeController& tree);
    ~WebTabController() override;
    void RegisterCommands(frame::CommandTable& table) override;

private:
    // The strip, looked up when a command runs: it is made after the controllers.
    WebTabStrip* Strip() const;
    ReadingService* m_reading;
    store::FolderTreeController& m_tree;
};

} // namespace reading
