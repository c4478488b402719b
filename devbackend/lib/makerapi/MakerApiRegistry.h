#pragma once

#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace devbackend {

// The routes of the maker's REST API (under /maker-api), apart from the hosted backend's registries because it
// is another service with its own request signing and error shapes. Each route registers itself from its own
// file under handlers/<area>/; a segment in braces takes any one path segment, handed to the handler in
// `HandlerContext::pathArgs`:
//
//     const MakerApiRegistry::Registration kJob{"GET", "/v1/jobs/{jobId}", [](HandlerContext &ctx) {
//         return HandlerResult::ok(Json{{"id", toStd(ctx.pathArgs.value(QStringLiteral("jobId")))}});
//     }};
class MakerApiRegistry
{
public:
    using Handler = std::function<HandlerResult(HandlerContext &)>;
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    struct Registration
    {
        Registration(const char *method, const char *path, Handler handler)
        {
            instance().m_routes.append({QByteArray(method),
                                        QString::fromLatin1(path).split(QLatin1Char('/'), Qt::SkipEmptyParts),
                                        std::move(handler)});
        }
    };

    static MakerApiRegistry &instance();

    /// The route for the method and path, with the values of its brace segments; null when none matches.
    [[nodiscard]] const Route *find(const QByteArray &method, const QString &path, QHash<QString, QString> *args) const
    {
        const QStringList given = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const Route &route : m_routes) {
            if (route.method != method || route.segments.size() != given.size())
                continue;
            QHash<QString, QString> found;
            bool matches = true;
            for (qsizetype i = 0; i < given.size() && matches; ++i) {
                const QString &want = route.segments[i];
                if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}')))
                    found.insert(want.mid(1, want.size() - 2), given[i]);
                else
                    matches = want == given[i];
            }
            if (matches) {
                *args = found;
                return &route;
            }
        }
        return nullptr;
    }
    /// Whether some route has this path under another method (405 rather than 404).
    [[nodiscard]] bool knowsPath(const QString &path) const
    {
        for (const QByteArray &method : {QByteArrayLiteral("GET"), QByteArrayLiteral("POST"), QByteArrayLiteral("PUT"),
                                         QByteArrayLiteral("PATCH"), QByteArrayLiteral("DELETE")}) {
            QHash<QString, QString> ignored;
            if (find(method, path, &ignored))
                return true;
        }
        return false;
    }

private:
    QList<Route> m_routes;
};

} // namespace devbackend
