#pragma once

#include "features/workspace/presentation/state/RecordingDetailDialogs.h"

#include <QPointer>
#include <QWidget>

// The pane's messages as overlay dialogs of the window the owner stands in, with one "확인". They belong to the
// owner and close when it goes; without an overlay host (or once the owner is gone) a message ends at once.
class DetailOverlayDialogs : public RecordingDetailDialogs
{
public:
    explicit DetailOverlayDialogs(QWidget *owner) : m_owner(owner) {}

    [[nodiscard]] QCoro::Task<> tell(QString title, QString text) override;

private:
    QPointer<QWidget> m_owner;
};
