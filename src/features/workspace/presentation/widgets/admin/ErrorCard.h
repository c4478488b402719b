#pragma once

#include "widgets/Card.h"

#include <functional>

class DesktopButtonBase;
class QLabel;

// Stands in for the list and the detail when a load failed: a card filling its space with a warning icon, the
// message centred and "다시 시도", which runs the retry action.
class ErrorCard : public Card
{
    Q_OBJECT
public:
    ErrorCard(const QString &message, std::function<void()> retry, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    [[nodiscard]] QLabel *messageLabel() const { return m_message; }
    [[nodiscard]] DesktopButtonBase *retryButton() const { return m_retry; }

private:
    QLabel *m_message;
    DesktopButtonBase *m_retry;
};
