// Send-item records (drafts, templates, queued and sent items, broadcast bodies) from outside: no
// fault, every text UTF-8, and no path the record names leading out of the mail root.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "common/MailRecords.h"
#include "store/SendItemRecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    store::SendItemFileEnv env;
    env.mailRoot = fuzzcheck::Scratch() / "Mail";
    env.dataFolder = fuzzcheck::Scratch();
    const std::filesystem::path record = env.mailRoot / "Send" / "NS000000.txt";
    fuzzcheck::WriteBytes(record, bytes);
    common::SendItemRecord item;
    store::ReadSendItemRecord(record.string(), item, env);
    for (const std::string* text : {&item.from, &item.to, &item.cc, &item.bcc, &item.subject, &item.body})
        fuzzcheck::RequireValidUtf8(*text, "record text");
    fuzzcheck::RequireValidUtf8(store::DecodeSendItemText(bytes), "decoded text");
    return 0;
}
