#pragma once
// Qt's key codes turned into the platform's virtual-key numbers that the window's key routing
// and keyboard table name.

namespace mainwnd {

// The key number of a Qt key: letters and digits as their upper-case ASCII codes, the named keys
// by their numbers, Shift+Tab as Tab. Any other key gives 0: punctuation keeps no Qt code of its
// own here, since those codes are the numbers of other keys ("." would be Delete).
int VirtualKeyOf(int qtKey);

} // namespace mainwnd
