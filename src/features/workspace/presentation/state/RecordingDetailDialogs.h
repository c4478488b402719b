#pragma once

#include <QCoroTask>
#include <QString>

// The pane's own messages (a title, a text and "확인"), asked by its operations that report an outcome to the
// user. The pane serves them as overlay dialogs it owns, which close when it goes; tests answer them by hand.
class RecordingDetailDialogs
{
public:
    virtual ~RecordingDetailDialogs() = default;

    /// Shows the message and ends when it is closed (at once when there is nowhere to show it).
    [[nodiscard]] virtual QCoro::Task<> tell(QString title, QString text) = 0;
};
