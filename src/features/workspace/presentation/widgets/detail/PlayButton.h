#pragma once

#include "widgets/ActionButton.h"

class ProgressRing;

// The round white button of the player strip: play or pause as the player plays, and a small spinner while the
// audio is prepared, when a press does nothing. Tab reaches it; Space, Enter and a click press it.
class PlayButton : public ActionButton
{
    Q_OBJECT
public:
    explicit PlayButton(QWidget *parent = nullptr);

    void setState(bool preparing, bool playing, Action toggle);
    [[nodiscard]] bool isPreparing() const { return m_preparing; }
    [[nodiscard]] bool showsPause() const { return m_playing; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProgressRing *m_spinner;
    bool m_preparing = false;
    bool m_playing = false;
};
