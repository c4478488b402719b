#pragma once

#include <QString>

#include <memory>

namespace host {

// The user's folder for local application data.
class LocalAppDataFolder
{
public:
    virtual ~LocalAppDataFolder() = default;

    /// Its absolute path; empty when it cannot be resolved.
    [[nodiscard]] virtual QString path() const = 0;
};

[[nodiscard]] std::unique_ptr<LocalAppDataFolder> createLocalAppDataFolder();

} // namespace host
