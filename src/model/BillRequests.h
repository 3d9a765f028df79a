#pragma once

#include "model/TCustBillItem.h"
#include "model/TCustomerItem.h"
#include "model/TProductItem.h"

#include <cstdint>

namespace zepora::model {

// What the user entered in an order dialog.
struct TNewBillInput {
    bool Sell = false;
    double Quantity = 0;     // in the units the dialog shows; divided by the account's lot step
    bool Pending = false;    // a pending (entry) order at Price instead of a market order
    double Price = 0;        // the entry price of a pending order
    bool UseStop = false;
    double Stop = 0;
    bool UseLimit = false;
    double Limit = 0;
    // Whole standard quantities when the caller already counted them from the quantity text
    // (LotsOfQtyText); -1 to count them from Quantity.
    std::int32_t Lots = -1;
};

// The new-bill record an order dialog sends, built from the product and the account.
void BuildNewBill(const TProductItem& product, const TCustomerItem& account, const TNewBillInput& input,
                  TCustBillItem& bill);

// The close request for (part of) a position: a copy of it as a "CT" bill of the other side.
void BuildCloseRequest(const TCustBillItem& position, const TCustomerItem& account, double quantity,
                       TCustBillItem& request);
// The same for a quantity already counted in whole standard quantities.
void BuildCloseRequestLots(const TCustBillItem& position, std::int32_t lots, TCustBillItem& request);

} // namespace zepora::model
