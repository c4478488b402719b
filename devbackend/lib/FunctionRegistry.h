#pragma once

#include "HandlerContext.h"
#include "HandlerResult.h"

#include <QHash>
#include <QString>

#include <functional>

namespace devbackend {

// The hosted functions under /functions/v1/NAME. Each registers itself from its own file:
//
//     namespace {
//     const FunctionRegistry::Registration kReset{"password-reset-code",
//                                                 [](HandlerContext &ctx) { return HandlerResult::ok(...); }};
//     }
//
// By default a function needs a valid JWT in the Authorization header (the relay's check); a function that a
// browser opens from a link registers with `verifyJwt` false.
class FunctionRegistry
{
public:
    using Handler = std::function<HandlerResult(HandlerContext &)>;
    struct Function
    {
        QString name;
        Handler handler;
        bool verifyJwt = true;
    };

    struct Registration
    {
        Registration(const char *name, Handler handler, bool verifyJwt = true)
        {
            instance().add({QString::fromLatin1(name), std::move(handler), verifyJwt});
        }
    };

    static FunctionRegistry &instance();

    void add(Function function) { m_functions.insert(function.name, std::move(function)); }
    [[nodiscard]] const Function *find(const QString &name) const
    {
        const auto it = m_functions.constFind(name);
        return it == m_functions.constEnd() ? nullptr : &*it;
    }

private:
    QHash<QString, Function> m_functions;
};

} // namespace devbackend
