#pragma once
// The transport dialogs the window's receive and send runs show, for the main window.

#include "frame/widgets/Services.h"

namespace transport {

class TransportService : public frame::TransportServices {
public:
    PasswordAnswer AskPassword(QWidget* parent, const std::string& server, bool corner) override;
};

} // namespace transport
