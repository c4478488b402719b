#pragma once

#include "features/workspace/presentation/widgets/billing/BillingServices.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// The cancel, refund and resume of a membership, as the backend's action label names it: a confirmation, a
// progress dialog while the call runs, then the result. Also the two store dialogs, for memberships that only the
// store manages. Every dialog belongs to owner and closes with it.
class MembershipActionFlow
{
public:
    enum class Kind { Resume, Refund, Cancel };

    MembershipActionFlow() = delete;

    /// "맴버쉽 재갱신" resumes, "취소 및 환불" refunds, any other label cancels.
    [[nodiscard]] static Kind kindOf(const QString &label);
    [[nodiscard]] static QString questionFor(Kind kind);

    /// Confirms and runs the action; true when the backend reports success. Nothing is called after "닫기", and
    /// nothing more is shown once stillShown answers false (the owner closed meanwhile).
    [[nodiscard]] static QCoro::Task<bool> run(QWidget *owner, QString label, BillingServices services,
                                               std::function<bool()> stillShown);

    /// Where a Google Play membership is managed, with the store page one press away.
    [[nodiscard]] static QCoro::Task<> showGooglePlayManagement(QWidget *owner, BillingServices services);
    /// Where an App Store membership is managed: on the phone only.
    [[nodiscard]] static QCoro::Task<> showAppStoreManagement(QWidget *owner);
};
