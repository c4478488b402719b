#pragma once

#include "theme/Tokens.h"

class QImage;
class QPainter;
class QRect;

// The round avatar of the signed-in user (the sidebar's, the profile dialog's): a filled circle with the picture
// cropped to it, covering it, or a person icon in its middle while there is no picture.
namespace avatar_circle {

struct Look
{
    theme::Color fill;       // the circle behind the icon
    int iconSize;            // the person icon's square
    theme::Color iconColor;
};

/// Paints the avatar into box (its width and height the circle's).
void paint(QPainter &p, const QRect &box, const QImage &picture, const Look &look);

} // namespace avatar_circle
