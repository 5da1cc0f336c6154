#pragma once
// The row image list of the mail and item lists: small pictures drawn here, one per image
// number that the lists use (unread and read mail, attachment, HTML, signed, encrypted, reply
// states, items of the other lists).

#include <QIcon>

#include <vector>

namespace store {

// The number of row images; image numbers 0 to kRowIconCount - 1 name them.
inline constexpr int kRowIconCount = 45;

// The row images in image-number order, 16 by 16 pixels.
std::vector<QIcon> CreateRowIcons();

} // namespace store
