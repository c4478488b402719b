#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

// A refusal of a table read in the REST service's words: its HTTP status and {"code", "details", "hint",
// "message"}. The readers of the query's parts share the two kinds they all give.
struct RestError
{
    int status = 400;
    QString code;
    QString message;
    Json details;
    Json hint;

    /// PGRST100: a part of the query that does not parse.
    static RestError parse(const QString &what, const QString &text, const QString &details)
    {
        return {400, QStringLiteral("PGRST100"),
                QStringLiteral("\"failed to parse %1 (%2)\" (line 1, column 1)").arg(what, text), toStd(details),
                nullptr};
    }
    /// 42703: the database's answer for a column the table does not have.
    static RestError unknownColumn(const QString &table, const QString &column)
    {
        return {400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(table, column),
                nullptr, nullptr};
    }
};

} // namespace devbackend
