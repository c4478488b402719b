#pragma once

#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace devbackend {

// The remote procedures under /rest/v1/rpc/NAME. Each procedure registers itself from its own file under
// handlers/<area>/, declaring its parameters as the database function does:
//
//     namespace {
//     const RpcRegistry::Registration kGate{"get_app_release_gate", {"p_platform"},
//                                           [](HandlerContext &ctx) { return HandlerResult::ok(...); }};
//     const RpcRegistry::Registration kSave{"save_thing", {"p_id", RpcRegistry::Param("p_note", nullptr)}, ...};
//     }
//
// A call is matched against the declaration as the REST service matches a function signature: every argument
// must be a declared parameter and every parameter without a default must be given, else the call is refused
// with PGRST202, so a misspelt or forgotten argument fails here as it would against the real project. An
// omitted parameter with a default reaches the handler with its default, as the database fills it in.
class RpcRegistry
{
public:
    using Handler = std::function<HandlerResult(HandlerContext &)>;
    struct Param
    {
        Param(const char *name) : name(QString::fromLatin1(name)) {}
        Param(QString name) : name(std::move(name)) {}
        /// A parameter with a default (DEFAULT in the function's declaration).
        Param(const char *name, Json defaultValue)
            : name(QString::fromLatin1(name)), hasDefault(true), defaultValue(std::move(defaultValue)) {}

        QString name;
        bool hasDefault = false;
        Json defaultValue;
    };
    struct Procedure
    {
        QString name;
        QList<Param> params;
        Handler handler;

        [[nodiscard]] QStringList paramNames() const
        {
            QStringList names;
            for (const Param &p : params)
                names << p.name;
            return names;
        }
        /// Whether a call with exactly these argument names matches the declaration.
        [[nodiscard]] bool accepts(const QStringList &given) const
        {
            for (const QString &name : given)
                if (!paramNames().contains(name))
                    return false;
            for (const Param &p : params)
                if (!p.hasDefault && !given.contains(p.name))
                    return false;
            return true;
        }
    };

    struct Registration
    {
        Registration(const char *name, QList<Param> params, Handler handler)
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
