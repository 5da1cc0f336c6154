#include "compose/widgets/ComposeService.h"

#include <cstdio>

namespace compose {

void ComposeService::CreateComposeWindow(mainwnd::CMain&, const common::SendItemRecord& record) {
    std::fprintf(
        stderr,
        "Velmarquist: compose window not available: \"%s\" item \"%s\" kind %d account %d to \"%s\"\n",
        record.caption.c_str(), record.recordPath.c_str(), record.replyKind, record.accountIndex,
        record.to.c_str());
}

} // namespace compose
