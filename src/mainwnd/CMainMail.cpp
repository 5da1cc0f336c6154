// CMain's entry to the mail parser of the reading subsystem.

#include "mainwnd/CMain.h"

namespace mainwnd {

std::string CMain::LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                const std::string& attfPath, common::CMailHeader& header) {
    ReadingServices* reading = m_options.services.reading;
    if (!reading)
        return {};
    return reading->LoadMailFile(*this, mode, mailPath, textPath, attfPath, header);
}

} // namespace mainwnd
