#pragma once

#include "HandlerContext.h"
#include "HandlerResult.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace devbackend {

// The remote procedures under /rest/v1/rpc/NAME. Each procedure registers itself from its own file:
//
//     namespace {
//     const RpcRegistry::Registration kGate{"get_app_release_gate", {"p_platform"},
//                                           [](HandlerContext &ctx) { return HandlerResult::ok(...); }};
//     }
//
// A call whose argument names are not among `params` is refused as the REST service refuses a call that no
// function signature matches (PGRST202), so a misspelt argument fails here as it would against the real project.
class RpcRegistry
{
public:
    using Handler = std::function<HandlerResult(HandlerContext &)>;
    struct Procedure
    {
        QString name;
        QStringList params;
        Handler handler;
    };

    struct Registration
    {
        Registration(const char *name, QStringList params, Handler handler)
        {
            instance().add({QString::fromLatin1(name), std::move(params), std::move(handler)});
        }
    };

    static RpcRegistry &instance();

    void add(Procedure procedure) { m_procedures.insert(procedure.name, std::move(procedure)); }
    [[nodiscard]] const Procedure *find(const QString &name) const
    {
        const auto it = m_procedures.constFind(name);
        return it == m_procedures.constEnd() ? nullptr : &*it;
    }

private:
    QHash<QString, Procedure> m_procedures;
};

} // namespace devbackend
