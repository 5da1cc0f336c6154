/*
 * Filters posted edit results: the five known codes other than a receive pass with any value, and
 * a receive passes only with an account index from 0 up to kAccountCount - 1.
 */
#include "mainwnd/EditResult.h"

#include "common/AccountRecords.h"

namespace mainwnd {

bool EditResultAccepted(int code, int value) {
    switch (code) {
    case kEditResultReceiveAccount:
        return value >= 0 && value < common::kAccountCount;
    case kEditResultCancelled:
    case kEditResultViewerClosed:
    case kEditResultNavigated:
    case kEditResultShowAgain:
    case kEditResultShowRowAddress:
        return true;
    default:
        return false;
    }
}

} // namespace mainwnd
