#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QMetaType>
#include <QString>

// One row change a realtime channel delivers: the new row in `record`, the old one (its primary key, or the
// whole row where the table keeps full replica identity) in `oldRecord`.
struct PostgresChange
{
    QString type;   // "INSERT", "UPDATE" or "DELETE"
    QString schema;
    QString table;
    QString commitTimestamp;
    json::Json record = json::Json::object();
    json::Json oldRecord = json::Json::object();
};

Q_DECLARE_METATYPE(PostgresChange)
