#include "features/workspace/presentation/widgets/shell/ProfileAvatar.h"

#include "theme/SidebarStyle.h"

namespace sb = theme::sidebar;

ProfileAvatar::ProfileAvatar(QWidget *parent)
    // FaintWhite circle; the picture cropped to it (covering), else the AvatarIcon person in SidebarText, centred
    : AvatarPicture({theme::Color::FaintWhite, sb::AvatarIcon, theme::Color::SidebarText}, sb::Avatar, parent)
{
}
