#include "FunctionRegistry.h"
#include "RpcRegistry.h"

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

} // namespace devbackend
