/*
 * Writes the starter broadcast body: a Subject line and a Text line, then a body that greets the
 * recipient through the "<NAME>" placeholder followed by the honorific. The text is converted from
 * UTF-8 to CP932 and written atomically into the body folder under kBroadcastSampleName.
 */
#include "addressbook/BroadcastSample.h"

#include <string>

#include "common/AtomicFile.h"
#include "platform/Codepage.h"

namespace addressbook {

bool WriteBroadcastSampleFile(const std::filesystem::path& textFolder) {
    // The adjacent literals join into one array, and the std::string of 56 dashes makes the `+`
    // chain build a std::string.
    std::string text = "Subject: 同報メールのサンプル\r\n"
                       "Text: \r\n"
                       "<NAME> 様へ\r\n"
                       "\r\n"
                       "\r\n"
                       "Velmarquistの同報メールサンプルです。\r\n"
                       "　　　　・\r\n"
                       "　　　　・\r\n"
                       "　　　　・\r\n"
                       "\r\n"
                       "\r\n"
                       "以上よろしくお願い申しあげます。\r\n" +
                       std::string(56, '-') +
                       "\r\n"
                       "発信人名　　E-Mail:sender@example.jp\r\n";
    return common::WriteFileAtomically(textFolder / kBroadcastSampleName, platform::Utf8ToCp932(text));
}

} // namespace addressbook
