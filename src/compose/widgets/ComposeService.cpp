#include "compose/widgets/ComposeService.h"

#include <cstdio>

namespace compose {

void ComposeService::OpenComposeWindow(mainwnd::CMain&, int mode, int signature, const std::string& to,
                                       const std::string& accountName) {
    std::fprintf(stderr,
                 "Velmarquist: compose window not available: mode %d signature %d to \"%s\" account \"%s\"\n",
                 mode, signature, to.c_str(), accountName.c_str());
}

void ComposeService::OpenSendItem(mainwnd::CMain&, const common::SendItemRecord& record,
                                  const std::string& caption) {
    std::fprintf(stderr, "Velmarquist: compose window not available: \"%s\" item \"%s\" kind %d account %d\n",
                 caption.c_str(), record.recordPath.c_str(), record.replyKind, record.accountIndex);
}

} // namespace compose
