/*
 * Answers the POP password request by showing the CPopPass dialog through AskPopPassword.
 */
#include "transport/widgets/TransportService.h"

#include "transport/widgets/CPopPass.h"

namespace transport {

PasswordAnswer TransportService::AskPassword(QWidget* parent, const std::string& server, bool corner) {
    return AskPopPassword(parent, server, corner);
}

} // namespace transport
