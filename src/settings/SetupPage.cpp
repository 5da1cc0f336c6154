/*
 * Defines SetupPage's destructor out of line as the default.
 */
#include "settings/SetupPage.h"

namespace settings {

SetupPage::~SetupPage() = default;

} // namespace settings
