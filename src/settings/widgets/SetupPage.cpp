/*
 * Defines the page destructor out of line, here.
 */
#include "settings/widgets/SetupPage.h"

namespace settings {

SetupPage::~SetupPage() = default;

} // namespace settings
