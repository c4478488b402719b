/*
 * Builds the whole panel once, in its constructor, as two nested columns: an outer one with brand,
 * heading, lead text and a form widget, and an inner one inside that form with the fields, buttons
 * and links. Both columns have zero automatic spacing, so the gaps between their items are
 * explicit spacers from the login theme. No signal is connected here; the controls are kept in
 * members for the accessors.
 */
#include "features/auth/presentation/LoginPanel.h"

#include "features/auth/presentation/AuthTexts.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "theme/LoginStyle.h"
#include "widgets/AppleMark.h"
#include "widgets/BrandMark.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/ParagraphText.h"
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

} // namespace

LoginPanel::LoginPanel(QWidget *parent) : QWidget(parent)
{
    namespace login = theme::login;
    setFixedWidth(login::PanelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(login::PanelPaddingLeft, 0, 0, 0);
    column->setSpacing(0);
    // Together with the equal stretch at the end this centres the content vertically; when the
    // panel is too low, both shrink to nothing.
    column->addStretch(1);

    m_brand = new BrandMark(login::BrandLogoSize, login::BrandTitleSize, false, this);
    column->addWidget(m_brand, 0, Qt::AlignLeft);
    column->addSpacing(login::BrandToHeading);

    // The theme's display-small style; the heading keeps its two lines and may run wider than the form.
    m_heading = textLabel(auth_texts::loginHeading(), theme::text::DisplaySmall, this);
    // Reserves two lines even when the text needs less, so the lead text keeps its distance.
    m_heading->setMinimumHeight(2 * theme::text::DisplaySmall.lineHeightPx());
    column->addWidget(m_heading, 0, Qt::AlignLeft);
    column->addSpacing(login::HeadingToLead);

    auto *lead = new ParagraphText(auth_texts::loginLead(), theme::text::BodyMedium, this);
    // The height is worked out once for FormWidth, so both arguments must use the same width; a
    // longer text set later would not enlarge the widget.
    lead->setFixedSize(login::FormWidth, lead->heightForWidth(login::FormWidth));
    m_lead = lead;
    column->addWidget(m_lead, 0, Qt::AlignLeft);
    column->addSpacing(login::LeadToFields);

    auto *form = new QWidget(this);
    form->setFixedWidth(login::FormWidth);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    // Qt's default tab order follows creation order, so creating the controls from top to bottom
    // also moves the keyboard focus that way.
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
    // Equal stretch factors divide the row between the two buttons evenly rather than by label
    // length.
    providers->addWidget(m_google, 1);
    providers->addWidget(m_apple, 1);
    fields->addLayout(providers);
    fields->addSpacing(login::ProvidersToLinks);

    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    m_reset = new LoginTextAction(auth_texts::passwordResetLink(), form);
    m_signup = new LoginTextAction(auth_texts::signupLink(), form);
    links->addWidget(m_reset);
    // Takes up the spare width, which pushes the links to opposite edges of the form.
    links->addStretch(1);
    links->addWidget(m_signup);
    fields->addLayout(links);

    column->addWidget(form, 0, Qt::AlignLeft);
    column->addStretch(1);
}
