#include "features/auth/presentation/LoginPanel.h"

#include "features/auth/presentation/AuthTexts.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "theme/LoginStyle.h"
#include "widgets/AppleMark.h"
#include "widgets/BrandMark.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/GoogleMark.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
{
    return new ThemedLabel(text, style, parent);
}

// Plain text wrapped to a fixed width with the style's line height, which a label does not keep.
class WrappedText : public QWidget
{
public:
    WrappedText(QString text, const theme::TextStyle &style, int width, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_style(style)
    {
        setAccessibleName(m_text);
        setFixedWidth(width);
        setFixedHeight(int(lines().size()) * m_style.lineHeightPx());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // each wrapped line in a band of the style's line height, the text centred in its band
        QPainter p(this);
        p.setFont(m_style.font());
        p.setPen(theme::color(m_style.color));
        const int band = m_style.lineHeightPx();
        int top = 0;
        for (const QString &line : lines()) {
            p.drawText(QRect(0, top, width(), band), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            top += band;
        }
    }

private:
    [[nodiscard]] QStringList lines() const
    {
        QTextLayout layout(m_text, m_style.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList out;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            out << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return out;
    }

    QString m_text;
    const theme::TextStyle &m_style;
};

} // namespace

LoginPanel::LoginPanel(QWidget *parent) : QWidget(parent)
{
    namespace login = theme::login;
    setFixedWidth(login::PanelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(login::PanelPaddingLeft, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    m_brand = new BrandMark(login::BrandLogoSize, login::BrandTitleSize, false, this);
    column->addWidget(m_brand, 0, Qt::AlignLeft);
    column->addSpacing(login::BrandToHeading);

    // The theme's display-small style; the heading keeps its two lines and may run wider than the form.
    m_heading = textLabel(auth_texts::loginHeading(), theme::text::DisplaySmall, this);
    m_heading->setMinimumHeight(2 * theme::text::DisplaySmall.lineHeightPx());
    column->addWidget(m_heading, 0, Qt::AlignLeft);
    column->addSpacing(login::HeadingToLead);

    m_lead = new WrappedText(auth_texts::loginLead(),
                             theme::text::BodyMedium, login::FormWidth, this);
    column->addWidget(m_lead, 0, Qt::AlignLeft);
    column->addSpacing(login::LeadToFields);

    auto *form = new QWidget(this);
    form->setFixedWidth(login::FormWidth);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    m_email = new DesktopTextField(auth_texts::emailHint(), false, DesktopTextField::KeyboardKind::Email,
                                   DesktopTextField::InputAction::Next, {}, form);
    m_password = new DesktopTextField(auth_texts::passwordHint(), true, DesktopTextField::KeyboardKind::Text,
                                      DesktopTextField::InputAction::Done, {}, form);
    fields->addWidget(m_email);
    fields->addSpacing(login::FieldGap);
    fields->addWidget(m_password);
    fields->addSpacing(login::FieldsToButton);

    m_signIn = new DesktopPrimaryButton(auth_texts::signIn(), {}, form);
    fields->addWidget(m_signIn);
    fields->addSpacing(login::ButtonToProviders);

    auto *providers = new QHBoxLayout;
    providers->setSpacing(login::ProviderGap);
    m_google = new DesktopOutlineButton(auth_texts::google(), {}, new GoogleMark, form);
    m_apple = new DesktopOutlineButton(auth_texts::apple(), {}, new AppleMark, form);
    providers->addWidget(m_google, 1);
    providers->addWidget(m_apple, 1);
    fields->addLayout(providers);
    fields->addSpacing(login::ProvidersToLinks);

    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    m_reset = new LoginTextAction(auth_texts::passwordResetLink(), form);
    m_signup = new LoginTextAction(auth_texts::signupLink(), form);
    links->addWidget(m_reset);
    links->addStretch(1);
    links->addWidget(m_signup);
    fields->addLayout(links);

    column->addWidget(form, 0, Qt::AlignLeft);
    column->addStretch(1);
}
