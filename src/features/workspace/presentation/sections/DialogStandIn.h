#pragma once

#include "widgets/Card.h"

#include <functional>

class DesktopButtonBase;
class QLabel;

// Stands in for a dialog still to come (the legal book, the membership billing dialog): a card with the dialog's
// title and a close button with the tooltip "닫기" that runs the close action.
class DialogStandIn : public Card
{
    Q_OBJECT
public:
    DialogStandIn(const QString &title, std::function<void()> close, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] DesktopButtonBase *closeButton() const { return m_close; }

private:
    QLabel *m_title;
    DesktopButtonBase *m_close;
};
