#pragma once
// The compose window's address fields: the address picker for the three boxes or one field, the
// recipient list of To, Cc or Bcc checked in the address book's list editor, recipients added
// from the picker or from outside, completion from the address book, a field growing with its
// lines, and From and Reply-To following the account chosen (a changed account or priority
// counts as a change of the mail).

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "frame/CommandTable.h"

class QPoint;

namespace compose {

class CEditEdit;
class CompletionField;
struct ComposeContext;

class ComposeAddressController : public QObject, public frame::CommandOwner {
public:
    explicit ComposeAddressController(ComposeContext& context);
    ~ComposeAddressController() override;

    // The picker (1415, 1532-1534) and the list editors (1235-1237).
    void RegisterCommands(frame::CommandTable& table) override;

    // 1415: the picker with its three boxes, then the body takes the focus; 1532, 1534, 1533:
    // the picker for To, Cc or Bcc, then that field takes the focus with the caret at its end.
    // What the picker hands on goes into To, Cc and Bcc one line at a time.
    void OnAddressPicker(int command);
    // Recipients from the address picker: appended to To (Cc then rewritten in its normal form),
    // to Cc (rewritten so) or to Bcc; the field marked modified and its height following it.
    void AddToAddresses(const std::string& text);
    void AddCcAddresses(const std::string& text);
    void AddBccAddresses(const std::string& text);
    // Recipients added to the To (1030), Cc (1034) or Bcc (1060) field from outside: "," joins
    // them to what the field holds; the field's height follows its lines.
    void AddAddresses(int fieldId, const std::string& addresses);
    // 1030, 1034 or 1060 for a screen point inside that visible, enabled field, else 0.
    int AddressFieldFromPoint(const QPoint& screenPoint) const;
    bool IsAddressField(const QObject* object) const;
    // Enter in an address field: one more line, up to three.
    void GrowField(QObject* field);
    // Completion from the address book in To, Cc and Bcc (unless the settings turn it off).
    void StartCompletion();
    // From and Reply-To follow the account chosen (not for a forwarded copy).
    void OnAccountChanged();

private:
    void EditRecipientList(CEditEdit* field, const char* caption);
    void AppendToAddressField(CEditEdit* field, const std::string& text);

    ComposeContext& m_context;
    std::vector<std::unique_ptr<CompletionField>> m_completions;
};

} // namespace compose
