#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// The small dialogs of the billing flows, each belonging to the widget that opens it and closing with it. Those that
// only inform or confirm close on a click beside them (counted as "no"); the progress dialog does not.
class BillingMessages
{
public:
    BillingMessages() = delete;

    /// The title in bold, the message, one "확인"; completes once it is closed, however.
    [[nodiscard]] static QCoro::Task<> showResult(QWidget *owner, QString title, QString message);
    /// showResult under "결제를 진행할 수 없습니다", with the generic sentence for an empty message.
    [[nodiscard]] static QCoro::Task<> showCheckoutError(QWidget *owner, QString message);
    /// "닫기" (no) and a filled button labelled yes (red when danger); true only for yes.
    [[nodiscard]] static QCoro::Task<bool> confirm(QWidget *owner, QString title, QString text, QString yes,
                                                   bool danger);
    /// A spinner the user cannot dismiss; null outside an overlay. Close it with closeProgress.
    [[nodiscard]] static QWidget *openProgress(QWidget *owner);
    static void closeProgress(QWidget *progress);
    /// Whether widget is a progress dialog of openProgress that is still shown.
    [[nodiscard]] static bool isProgress(const QWidget *widget);
};
