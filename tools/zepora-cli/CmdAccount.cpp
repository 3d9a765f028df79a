// passwd and register
#include "Commands.h"
#include "JsonOut.h"

#include "core/Gbk.h"
#include "core/PasswordDigest.h"

namespace zepora::cli {

int RunPasswd(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const std::string fresh = args.positionalAt(0, "NEW");
    std::string msg;
    // The new password is sent as core::PasswordDigest of the text, not as the text itself.
    if (!dm.Trading->ChangePassword(dm.Customer->CustId, 0, core::PasswordDigest(fresh), msg)) {
        PrintError(msg);
        return kFailed;
    }
    JsonLine().boolean("ok", true).print();
    return kOk;
}

int RunRegister(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    model::TCustomerItem account;
    // Missing options become empty strings, converted from UTF-8 to GBK.
    auto field = [&](const char* name) { return core::Utf8ToGbk(args.option(name).value_or("")); };
    account.FirstName = field("name");
    account.itype = 0;
    account.IDCard = field("id-card");
    account.Area = field("area");
    account.Address = field("address");
    account.Tel = field("phone");
    account.Mobile = field("mobile");
    account.Email = field("email");
    account.bCanFund = 1;
    account.bCanTrade = 1;
    // The name is checked before connecting, so a missing --name is a usage error with no network
    // traffic.
    if (account.FirstName.empty()) throw UsageError("register: --name is required");
    if (!ctx.connect()) return kFailed;
    std::string msg;
    if (!dm.Trading->RegisterCustomer(account, msg)) {
        PrintError(msg);
        return kFailed;
    }
    // account is passed to RegisterCustomer by reference, and its CustId is read after that call
    // returns.
    JsonLine().text("CustId", account.CustId).print();
    return kOk;
}

} // namespace zepora::cli
