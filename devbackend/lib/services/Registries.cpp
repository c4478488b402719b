#include "makerapi/MakerApiRegistry.h"
#include "services/ControlRegistry.h"
#include "services/FunctionRegistry.h"
#include "services/RpcRegistry.h"

namespace devbackend {

// Function-local statics: handler files register during static initialisation, in no fixed order.
RpcRegistry &RpcRegistry::instance()
{
    static RpcRegistry registry;
    return registry;
}

FunctionRegistry &FunctionRegistry::instance()
{
    static FunctionRegistry registry;
    return registry;
}

ControlRegistry &ControlRegistry::instance()
{
    static ControlRegistry registry;
    return registry;
}

MakerApiRegistry &MakerApiRegistry::instance()
{
    static MakerApiRegistry registry;
    return registry;
}

} // namespace devbackend
