#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The host's folder in the user's local application data (`velmora.ai/app_storage`). Never throws.
class AppStorageClient
{
public:
    /// The folder's path (the host creates it when missing); nothing when the host cannot name it.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> applicationSupportDirectory();
};
