#include "addressbook/AddressBookService.h"
