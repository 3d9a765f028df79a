#pragma once

#include "model/TCustBillItem.h"
#include "model/TCustomerItem.h"

#include <map>
#include <memory>
#include <string>

namespace zepora::dealer {

// An account with its open and pending bills: what one change of an account works on. A change runs on a
// copy, and the copy is taken into the book only once the store has committed it.
struct AccountBook {
    std::unique_ptr<model::TCustomerItem> customer;
    std::map<std::string, std::unique_ptr<model::TCustBillItem>> bills; // open and pending, by BillId

    AccountBook copy() const;
    // Takes a changed copy's values. The account and every bill that stays keep their objects, so a
    // pointer taken before the change still reads the current values.
    void take(AccountBook& changed);
};

} // namespace zepora::dealer
