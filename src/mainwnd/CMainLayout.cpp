// CMain's layout: where its child controls sit, which of them show and which buttons are enabled
// for the shown view, the splitters and the mail font.

#include "mainwnd/CMain.h"

namespace mainwnd {

void CMain::ApplyMailFontSize() {}

bool CMain::IsControlEnabled(int) const {
    return true;
}

} // namespace mainwnd
