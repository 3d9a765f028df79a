/*
 * Copies and merges account books. copy() makes a deep copy for a change to work on, and take()
 * moves a changed copy's values back while keeping the existing objects.
 */
#include "server/trading/AccountBook.h"

namespace zepora::dealer {

using namespace zepora::model;

AccountBook AccountBook::copy() const
{
    AccountBook out;
    out.customer = std::make_unique<TCustomerItem>();
    customer->AssignTo(*out.customer);
    for (const auto& [id, b] : bills) {
        auto c = std::make_unique<TCustBillItem>();
        b->AssignTo(*c);
        out.bills.emplace(id, std::move(c));
    }
    return out;
}

void AccountBook::take(AccountBook& changed)
{
    changed.customer->AssignTo(*customer);
    // Bills missing from the changed copy are dropped; erase returns the next iterator.
    for (auto it = bills.begin(); it != bills.end();)
        it = changed.bills.count(it->first) ? std::next(it) : bills.erase(it);
    for (auto& [id, b] : changed.bills) {
        auto mine = bills.find(id);
        if (mine == bills.end()) bills.emplace(id, std::move(b));
        else b->AssignTo(*mine->second);
    }
    changed.bills.clear();
}

} // namespace zepora::dealer
