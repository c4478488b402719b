#include "features/workspace/presentation/widgets/billing/CouponMembershipPanel.h"

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/presentation/widgets/billing/BillingNoticeBox.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"
#include "theme/BillingStyle.h"
#include "widgets/LineIcon.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CouponMembershipPanel::CouponMembershipPanel(QWidget *parent)
    : QWidget(parent), m_period(new ThemedLabel(QString(), theme::text::BillingBody, this)),
      m_notice(new BillingNoticeBox(billing_texts::couponNotice(), BillingNoticeBox::Frame::Plain, this))
{
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(theme::space::S);
    lines->addWidget(new ThemedLabel(billing_texts::couponCaption(), theme::text::BillingCaption, this));
    lines->addWidget(new ThemedLabel(billing_texts::couponTitle(), theme::text::BillingHeadline, this));
    lines->addWidget(m_period);
    lines->addWidget(m_notice);
    // a new coupon is entered in the mobile app: the phone beside the line says where
    auto *mobileRow = new QHBoxLayout;
    mobileRow->setSpacing(theme::space::S);
    mobileRow->addWidget(
        new LineIcon(Icons::Icon::Phone, theme::billing::NoteIcon, theme::text::BillingNote.color, this), 0,
        Qt::AlignTop);
    auto *mobile = new ThemedLabel(billing_texts::couponMobile(), theme::text::BillingNote, this);
    mobile->setWordWrap(true);
    mobileRow->addWidget(mobile, 1);
    lines->addLayout(mobileRow);
}

void CouponMembershipPanel::setUsage(const DesktopAiUsageStatus &usage)
{
    m_period->setText(CurrentMembershipPanel::periodLineFor(usage.membershipEndsAt()));
}

QString CouponMembershipPanel::periodLine() const
{
    return m_period->text();
}

QString CouponMembershipPanel::notice() const
{
    return m_notice->text();
}
