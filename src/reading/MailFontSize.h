#pragma once
// One step of the mail font's height; the sign of the stored height (which way the height is
// measured) stays.

namespace reading {

constexpr int kSmallestMailFont = 3;

int LargerMailFontHeight(int height);
// One smaller in magnitude, never below 3.
int SmallerMailFontHeight(int height);

} // namespace reading
