/*
 * The sender interface's destructor, defined out of line and defaulted.
 */
#include "addressbook/widgets/BroadcastSender.h"

namespace addressbook {

BroadcastSender::~BroadcastSender() = default;

} // namespace addressbook
