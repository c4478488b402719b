#pragma once

#include <memory>

namespace engine {
class BinaryMessenger;
}

namespace host {

class LocalAppDataFolder;

// `velmora.ai/app_storage`: the program's folder in the platform's local application data.
class AppStorageChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<LocalAppDataFolder> folder);
};

} // namespace host
