/*
 * Pulls e-mail addresses out of contact cards by a plain text search for their XML elements, with
 * no full XML parser, and writes them all into one group list. ListContactFiles finds the files.
 * ReadContactFiles asks GetContactEmailAddress for address 0, 1, 2 and so on until one comes back
 * empty. WriteContactsGroupList then gives each address its own member.
 */
#include "addressbook/AddressBookContacts.h"

#include "addressbook/AddressBookFolder.h"
#include "addressbook/GroupListFile.h"
#include "common/AtomicFile.h"
#include "common/TextUtil.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// Only the five named entities are replaced; other ampersand text, numeric references included, is
// kept as it stands, and the result is trimmed, so "  a &amp; b " gives "a & b".
std::string DecodeXmlText(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i).starts_with(entity)) {
                    out += c;
                    // Steps one less than the entity's length, because the loop's increment steps
                    // past its last character.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i];
    }
    return common::TrimSpaces(out);
}

// The texts of the elements `tag` (an opening "<c:Name" followed by ">" or a blank) within
// [begin, end) of the text.
std::vector<std::string> ElementTexts(std::string_view xml, std::string_view tag) {
    std::vector<std::string> texts;
    const std::string open = "<" + std::string(tag);
    const std::string close = "</" + std::string(tag);
    size_t pos = 0;
    while ((pos = xml.find(open, pos)) != std::string_view::npos) {
        const size_t after = pos + open.size();
        // The character after the name must end it, so a search for "<c:Address" does not stop at
        // a longer name such as "<c:Addresses>".
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) {
            pos = after;
            continue;
        }
        const size_t tagEnd = xml.find('>', after);
        if (tagEnd == std::string_view::npos)
            break;
        // A self-closing element has no text and adds nothing, so it does not count toward an
        // address's index.
        if (xml[tagEnd - 1] == '/') { // an empty element
            pos = tagEnd + 1;
            continue;
        }
        const size_t end = xml.find(close, tagEnd + 1);
        if (end == std::string_view::npos)
            break;
        texts.push_back(DecodeXmlText(xml.substr(tagEnd + 1, end - tagEnd - 1)));
        pos = end + close.size();
    }
    return texts;
}

} // namespace

std::string GetContactEmailAddress(std::string_view xml, int n) {
    if (n < 0)
        return {};
    std::vector<std::string> found;
    const std::string_view open = "<c:EmailAddressCollection>";
    const size_t begin = xml.find(open);
    if (begin != std::string_view::npos) {
        const size_t end = xml.find("</c:EmailAddressCollection>", begin);
        // When the collection has no closing tag, the search runs to the end of the text.
        found = ElementTexts(
            xml.substr(begin + open.size(), end == std::string_view::npos ? end : end - begin - open.size()),
            "c:Address");
    }
    // "c:EmailAddress" elements are searched anywhere in the text, and only when the collection
    // gave no address.
    if (found.empty())
        found = ElementTexts(xml, "c:EmailAddress");
    return static_cast<size_t>(n) < found.size() ? found[static_cast<size_t>(n)] : std::string();
}

std::vector<fs::path> ListContactFiles(const fs::path& folder) {
    return ListAddressBookFiles(folder, ".contact");
}

std::vector<ContactCard> ReadContactFiles(const std::vector<fs::path>& files) {
    std::vector<ContactCard> cards;
    for (const fs::path& file : files) {
        const std::optional<std::string> xml = common::ReadFileBytes(file);
        if (!xml)
            continue;
        ContactCard card{file.stem().string(), {}};
        // Each call scans the whole XML text again, and the first empty result ends the card's
        // addresses.
        for (int n = 0;; ++n) {
            std::string address = GetContactEmailAddress(*xml, n);
            if (address.empty())
                break;
            card.addresses.push_back(std::move(address));
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

fs::path ContactsGroupPath(const fs::path& bookFolder) {
    return bookFolder / (std::string(kContactsGroupName) + ".txt");
}

bool WriteContactsGroupList(const fs::path& bookFolder, const std::vector<ContactCard>& cards,
                            CAddressEntry& group) {
    // The name with ".txt" is the extension LoadGroupLists reads, so this list loads with the
    // other group lists.
    group.path = ContactsGroupPath(bookFolder).string();
    group.members.clear();
    for (const ContactCard& card : cards)
        for (const std::string& address : card.addresses)
            group.members.push_back({"", address, card.name});
    // Members and note are rebuilt from the cards, while the use counter, mark and account already
    // in the entry are written as they stand.
    group.note.clear();
    return WriteGroupList(group);
}

} // namespace addressbook
