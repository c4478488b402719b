// get_my_orbette: the recorder registered to the account from the mobile app, as the bare device object, or null.

#include "model/State.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kOrbette{"get_my_orbette", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("get_my_orbette"), false);
    const Json *device = ctx.state.findRow(QStringLiteral("orbette_devices"),
                                           [&](const Json &row) { return textAt(row, "user_id") == ctx.userId(); });
    if (!device)
        return HandlerResult::ok(nullptr);
    return HandlerResult::ok(Json{{"productName", device->value("product_name", Json())},
                                  {"serialNumber", device->value("serial_number", Json())},
                                  {"firmwareVersion", device->value("firmware_version", Json())},
                                  {"registeredAt", device->value("registered_at", Json())}});
}};

} // namespace

} // namespace devbackend
