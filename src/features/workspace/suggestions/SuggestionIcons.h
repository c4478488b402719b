#pragma once

class QColor;
class QPainter;
class QRectF;
class QString;

// The outline icons of suggestions and their sheet, on a 24-unit grid scaled to the box.
class SuggestionIcons
{
public:
    enum class Icon {
        MapPin, Subway, Phone, Book, Play, Cloud, Camera, Film, Exchange, Article, Link,  // one per action
        Sparkle, Chevron, Close, Info, Map, External,
    };

    SuggestionIcons() = delete;

    /// The icon of a suggestion's action (a chain link for any other).
    [[nodiscard]] static Icon forAction(const QString &action);
    static void paint(QPainter &p, Icon icon, const QRectF &box, const QColor &color);
};
