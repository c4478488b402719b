#pragma once

#include "widgets/Card.h"

// A card the overlay host shows as a dialog, which knows whether it is still open: the overlay reports the close
// whichever way it came (its own buttons, the barrier, Escape, its owner going), so a late answer can see that it
// must change nothing.
class OverlayCard : public Card
{
    Q_OBJECT
public:
    /// False once the dialog has closed, however it closed.
    [[nodiscard]] bool isOpen() const { return !m_closed; }

protected:
    explicit OverlayCard(const theme::CardStyle &style, QWidget *parent = nullptr);

    /// Runs once when the dialog closes by any way, before it goes.
    virtual void dialogClosed() {}

    void showEvent(QShowEvent *event) override;

private:
    bool m_watched = false;  // connected to the overlay that shows it
    bool m_closed = false;
};
