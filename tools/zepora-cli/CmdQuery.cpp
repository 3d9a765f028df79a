// account, products, positions, pending, history
#include "Commands.h"
#include "JsonOut.h"

#include "core/DateTimeUtils.h"

#include <cstdio>

namespace zepora::cli {

// Accepts exactly 10 characters with three fields or 16 characters with five. Any extra character
// changes the length or the field count, so it is rejected. Day checks stop at 31 for every month.
// The result is whatever core::EncodeDateTime gives.
double ParseDateArg(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail);
    const bool ok = (n == 3 && text.size() == 10) || (n == 5 && text.size() == 16);
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59)
        throw UsageError("bad date (yyyy-mm-dd or yyyy-mm-ddThh:mm): " + text);
    return core::EncodeDateTime(y, mo, d, h, mi);
}

namespace {

template <class List>
void printAll(List& list)
{
    for (int i = 0; i < list.Count(); ++i) JsonLine().record(*list.Items(i)).print();
}

} // namespace

int RunQuery(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const std::string& c = args.command;
    if (c == "account") {
        // The password digest is what signing in compares: blank, as the reports leave it.
        JsonLine().record(*dm.Customer, {"password"}).print();
    } else if (c == "products") {
        printAll(*dm.Products);
    } else if (c == "positions") {
        printAll(*dm.Bills);
    } else if (c == "pending") {
        printAll(*dm.Pending);
    } else if (c == "history") {
        // A TO given as a bare date is extended by 1 - 1/86400 day, so the whole of that day is
        // included. Note that QueryHistoryRange takes `to` before `from`.
        const double from = ParseDateArg(args.positionalAt(0, "FROM"));
        double to = ParseDateArg(args.positionalAt(1, "TO"));
        if (args.positionalAt(1, "TO").size() == 10) to += 1.0 - 1.0 / 86400.0; // the whole last day
        if (!dm.Trading->QueryHistoryRange(dm.Customer->CustId, 3, *dm.Historys, to, from)) {
            PrintError(ctx.noConnectionMessage());
            return kFailed;
        }
        printAll(*dm.Historys);
    }
    return kOk;
}

} // namespace zepora::cli
