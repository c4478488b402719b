#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <optional>

// The answer of a counted table read: one page of rows and, when the query asked for it, the number of all the
// rows that match (from the answer's Content-Range).
struct TableRows
{
    json::Json rows = json::Json::array();
    std::optional<qint64> count;
};
