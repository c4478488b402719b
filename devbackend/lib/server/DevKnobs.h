#pragma once

#include <QByteArray>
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

    [[nodiscard]] int delayFor(const QString &path) const
    {
        for (const Delay &d : delays)
            if (path.startsWith(d.pathPrefix))
                return d.ms;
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
