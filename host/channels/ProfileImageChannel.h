#pragma once

#include <memory>

namespace engine {
class BinaryMessenger;
}

namespace host {

class ImagePicker;

// `velmora.ai/profile_image`: the picker's chosen picture, read whole within the contract's size limit.
class ProfileImageChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<ImagePicker> picker);
};

} // namespace host
