#pragma once
// The content view's own command: the find bar over the shown page (33128). The view belongs to
// the reading side's service; a window without one (null) has the command do nothing.

#include "frame/CommandTable.h"

namespace reading {

class ReadingService;

class ContentViewCommands : public frame::CommandOwner {
public:
    explicit ContentViewCommands(ReadingService* reading) : m_reading(reading) {}

    void RegisterCommands(frame::CommandTable& table) override;

private:
    ReadingService* m_reading;
};

} // namespace reading
