#pragma once

#include <QString>

namespace host {

// The program's icon as it is compiled in (resources/host.qrc): one PNG for each size, for the window and for the
// desktop's icon theme alike.
class ProgramIcons
{
public:
    ProgramIcons() = delete;

    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

    /// The resource path of one size's PNG, the resources registered first.
    [[nodiscard]] static QString file(int size);
};

} // namespace host
