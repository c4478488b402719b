#pragma once

// The demo user and recording rows the workspace tests open the workspace with.

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "services/backend/BackendUser.h"

namespace workspace_rows {

inline BackendUser demoUser()
{
    json::Json record = json::Json::object();
    record["id"] = "u1";
    record["email"] = "demo@velmora.example";
    record["user_metadata"] = {{"full_name", "김하늘"}};
    return *BackendUser::fromJson(record);
}

inline DesktopCloudRecording recording(const char *id, const char *name)
{
    json::Json row = json::Json::object();
    row["id"] = id;
    row["file_name"] = name;
    return DesktopCloudRecording::fromRow(row);
}

} // namespace workspace_rows
