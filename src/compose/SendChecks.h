#pragma once
// The checks before a mail goes or is held: no To refuses it; an empty body, an empty subject and
// each attachment file that does not exist are asked about, and Cancel on any of them cancels.

#include <functional>
#include <string>

#include "common/MailRecords.h"

namespace compose {

inline constexpr const char* kNoRecipientText = "メールの必須項目（宛先、本文）が無指定";
inline constexpr const char* kEmptyBodyQuestion = "メール本文が存在しません。このまま送信しますか？";
inline constexpr const char* kEmptySubjectQuestion = "メール件名が存在しません。このまま送信しますか？";
inline constexpr const char* kBadAttachmentQuestion =
    "添付ファイルに誤りを検出しました。このまま送信しますか？";
inline constexpr const char* kSendCancelText = "ﾒｰﾙ送信をキャンセルしました";

// Asks an OK/Cancel question; true for OK.
using AskOkCancel = std::function<bool(const std::string& question)>;

// Empty when the mail may go, else the reason. The questions come in this order: empty body,
// empty subject, then each missing attachment in list order until the first Cancel.
std::string CheckRequiredFields(const common::SendItemRecord& record, const AskOkCancel& ask);

} // namespace compose
