#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace devbackend {

// Per-path misbehaviour the control surface switches on, for clients' time-out and bad-input tests. A knob
// applies to every request whose path starts with its prefix.
struct DevKnobs
{
    struct Delay
    {
        QString pathPrefix;
        int ms = 0;
        QString action;  // set: only requests whose JSON body names this "action" (one action of a function)
    };
    struct Fault
    {
        QString pathPrefix;
        QString kind;   // status, html, malformed_json, empty, wrong_content_type, reset
        int status = 0;
        int remaining = -1; // -1: until cleared
    };

    QList<Delay> delays;
    QList<Fault> faults;

    [[nodiscard]] int delayFor(const QString &path, const QByteArray &body = {}) const
    {
        QString action;
        bool read = false;
        for (const Delay &d : delays) {
            if (!path.startsWith(d.pathPrefix))
                continue;
            if (d.action.isEmpty())
                return d.ms;
            if (!read) {
                action = QJsonDocument::fromJson(body).object().value(QStringLiteral("action")).toString();
                read = true;
            }
            if (action == d.action)
                return d.ms;
        }
        return 0;
    }
    /// The fault for the path, counting one use of it; null when there is none.
    const Fault *takeFault(const QString &path)
    {
        for (qsizetype i = 0; i < faults.size(); ++i) {
            Fault &f = faults[i];
            if (!path.startsWith(f.pathPrefix))
                continue;
            if (f.remaining == 0)
                continue;
            if (f.remaining > 0)
                --f.remaining;
            return &f;
        }
        return nullptr;
    }
    void clear()
    {
        delays.clear();
        faults.clear();
    }
};

} // namespace devbackend
