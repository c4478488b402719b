#pragma once

#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <QHash>
#include <QString>

#include <functional>

namespace devbackend {

// Control calls that belong to one area (POST /__dev/NAME), registered from that area's folder beside its
// handlers, so the control surface itself knows no area:
//
//     const ControlRegistry::Registration kGate{"release-gate", [](HandlerContext &ctx) { ... }};
//
// The handler's context holds the JSON body as `params`; the caller has already shown the control secret.
class ControlRegistry
{
public:
    using Handler = std::function<HandlerResult(HandlerContext &)>;

    struct Registration
    {
        Registration(const char *name, Handler handler)
        {
            instance().m_controls.insert(QString::fromLatin1(name), std::move(handler));
        }
    };

    static ControlRegistry &instance();

    [[nodiscard]] const Handler *find(const QString &name) const
    {
        const auto it = m_controls.constFind(name);
        return it == m_controls.constEnd() ? nullptr : &*it;
    }

private:
    QHash<QString, Handler> m_controls;
};

} // namespace devbackend
