#pragma once

// The buttons of a share link's detail column, found as a user finds them: by what they say.

#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"
#include "widgets/DesktopOutlineButton.h"

namespace share_detail {

/// The detail column's button that reads label; null when it shows none.
inline DesktopOutlineButton *button(const ShareDetailPanel *detail, const QString &label)
{
    for (DesktopOutlineButton *b : detail->buttons())
        if (b->label() == label)
            return b;
    return nullptr;
}

} // namespace share_detail
