/*
 * Draws a rounded search field and reports what the user does in it. Typing, the return key and
 * the clear button each lead to a signal of their own; the box runs no search itself. The field
 * paints no frame, so paintEvent() draws the border around the whole box.
 */
#include "features/workspace/presentation/widgets/admin/AdminSearchBox.h"

#include "widgets/LineIcon.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "theme/AdminStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace sa = theme::admin;

AdminSearchBox::AdminSearchBox(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)),
      m_clear(new RoundIconButton(Icons::Icon::Close, admin_texts::clearSearch(),
                                  {.size = sa::ClearButton,
                                   .iconSize = sa::ClearIcon,
                                   .icon = theme::Color::Hint,
                                   .hover = theme::Color::OutlineHover},
                                  this))
{
    setFixedHeight(sa::SearchHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sa::SearchPaddingH, 0, sa::SearchPaddingH / 2, 0);
    row->setSpacing(sa::SearchGap);
    row->addWidget(new LineIcon(Icons::Icon::Search, sa::SearchIcon, theme::Color::Hint, this));
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);

    m_edit->setFrame(false);
    m_edit->setFont(theme::text::AdminSearch.font());
    m_edit->setPlaceholderText(admin_texts::searchHint());
    m_edit->setAccessibleName(admin_texts::searchHint());
    // The palette is a copy, so the colours take effect only through setPalette() below.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, theme::color(theme::Color::SurfaceBg));
    palette.setColor(QPalette::Text, theme::color(theme::text::AdminSearch.color));
    palette.setColor(QPalette::PlaceholderText, theme::color(theme::Color::Hint));
    m_edit->setPalette(palette);
    // Focus events go to the field, not to this box, so the box has to watch them there.
    m_edit->installEventFilter(this);

    // textEdited fires for user edits only, not for clear() or setText().
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        showClear();
        emit edited(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &AdminSearchBox::submitted);
    connect(m_clear, &QAbstractButton::clicked, this, [this]() {
        // clear() doesn't raise textEdited, so the button is hidden by hand and cleared() is sent
        // in place of edited(). The focus returns to the field for further typing.
        m_edit->clear();
        showClear();
        m_edit->setFocus();
        emit cleared();
    });
    // Hides the button at the start, while the field is empty.
    showClear();
}

void AdminSearchBox::showClear()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

bool AdminSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(); // the border follows the focus
    // The event is only observed; passing it on lets the field handle its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void AdminSearchBox::paintEvent(QPaintEvent *)
{
    // |SearchRadius| box in SurfaceBg inside a Stroke line (Primary while the field has the focus)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(m_edit->hasFocus() ? theme::Color::Primary : theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    // The half-pixel inset centres the one-pixel line on whole pixels: a box 200 wide gets its
    // outline from 0.5 to 199.5, so no edge is cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), sa::SearchRadius, sa::SearchRadius);
}
