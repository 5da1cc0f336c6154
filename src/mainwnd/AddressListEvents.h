#pragma once
// What the window tells the address list's controller, which lives above the window.

namespace mainwnd {

class AddressListEvents {
public:
    virtual ~AddressListEvents() = default;
    // The address list was filled from the book; its controls exist by now.
    virtual void AddressListLoaded() = 0;
};

} // namespace mainwnd
