#pragma once

#include "widgets/AvatarPicture.h"

// The sidebar's round picture of the signed-in user, on the dark sidebar.
class ProfileAvatar : public AvatarPicture
{
    Q_OBJECT
public:
    explicit ProfileAvatar(QWidget *parent = nullptr);
};
