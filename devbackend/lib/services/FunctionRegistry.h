#pragma once

#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <QHash>
#include <QString>

#include <functional>

namespace devbackend {

// The hosted functions under /functions/v1/NAME. Each registers itself from its own file under handlers/<area>/:
//
//     namespace {
//     const FunctionRegistry::Registration kConfirm{"confirm-email", [](HandlerContext &ctx) { ... }, false};
//     }
//
// A function that takes several actions (a JSON body whose "action" names one) registers the function once,
// its handler answering a body with an unknown or missing action, and then each action from its own file:
//
//     const FunctionRegistry::Registration kUpload{"cloud-recording-upload", unknownAction};
//     const FunctionRegistry::ActionRegistration kList{"cloud-recording-upload", "list_recordings", ...};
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
    struct ActionRegistration
    {
        ActionRegistration(const char *function, const char *action, Handler handler)
        {
            instance().addAction(QString::fromLatin1(function), QString::fromLatin1(action), std::move(handler));
        }
    };

    static FunctionRegistry &instance();

    void add(Function function) { m_functions.insert(function.name, std::move(function)); }
    void addAction(const QString &function, const QString &action, Handler handler)
    {
        m_actions[function].insert(action, std::move(handler));
    }
    [[nodiscard]] const Function *find(const QString &name) const
    {
        const auto it = m_functions.constFind(name);
        return it == m_functions.constEnd() ? nullptr : &*it;
    }
    /// The handler of one action of the function, or null when the function has no such action.
    [[nodiscard]] const Handler *findAction(const QString &function, const QString &action) const
    {
        const auto actions = m_actions.constFind(function);
        if (actions == m_actions.constEnd())
            return nullptr;
        const auto it = actions->constFind(action);
        return it == actions->constEnd() ? nullptr : &*it;
    }

private:
    QHash<QString, Function> m_functions;
    QHash<QString, QHash<QString, Handler>> m_actions;
};

} // namespace devbackend
