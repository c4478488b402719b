#pragma once

#include <QWidget>

#include <functional>

class DesktopButtonBase;
class QLabel;

// Stands in for a panel's list that could not be read (none was read before): the sentence, and "다시 시도"
// under it, which runs the retry; both centred in the panel's free height.
class ListLoadFailure : public QWidget
{
    Q_OBJECT
public:
    ListLoadFailure(const QString &message, std::function<void()> retry, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *messageLabel() const { return m_message; }
    [[nodiscard]] DesktopButtonBase *retryButton() const { return m_retry; }

private:
    QLabel *m_message;
    DesktopButtonBase *m_retry;
};
