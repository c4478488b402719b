#include "ProgramIcons.h"

// The icons are compiled into the host's static library, which the linker leaves out unless something names
// them: without this the program had no icon at all.
static void initHostResources()
{
    Q_INIT_RESOURCE(host);
}

namespace host {

QString ProgramIcons::file(int size)
{
    static const bool registered = (initHostResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/host/velmora_%1.png").arg(size);
}

} // namespace host
