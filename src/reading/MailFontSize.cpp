/*
 * Steps the mail font's height one unit up or down in magnitude while keeping its sign; shrinking
 * stops at magnitude 3.
 */
#include "reading/MailFontSize.h"

namespace reading {

int LargerMailFontHeight(int height) {
    return height < 0 ? height - 1 : height + 1;
}

int SmallerMailFontHeight(int height) {
    const int magnitude = height < 0 ? -height : height;
    if (magnitude <= kSmallestMailFont)
        return height;
    return height < 0 ? height + 1 : height - 1;
}

} // namespace reading
