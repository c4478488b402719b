#pragma once

#include "widgets/ActionButton.h"
#include "widgets/Icons.h"

namespace theme {
enum class Color;
}

// A small square button with one line icon and no visible text: a line's pencil and bin, the search bar's arrows
// and cross, a speaker chip's pencil. Its name is its tooltip and accessible name. A click leaves the focus on it;
// the ring shows for keyboard focus only.
class TranscriptIconButton : public ActionButton
{
    Q_OBJECT
public:
    TranscriptIconButton(Icons::Icon icon, const QString &name, theme::Color color, int size, int iconSize,
                         Action action, QWidget *parent = nullptr);

    [[nodiscard]] Icons::Icon icon() const { return m_icon; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    theme::Color m_color;
    int m_size;
    int m_iconSize;
};
