#include "platform/EventLoopState.h"

#include <QThread>

namespace platform {

bool InEventLoop() {
    return QThread::currentThread()->loopLevel() > 0;
}

} // namespace platform
