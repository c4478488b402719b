#pragma once

#include <QWidget>

class QLabel;
class RevealBox;
class ThemedLabel;

namespace theme {
enum class Color;
}

// A form field with its small bold label above and, where the form checks it as it is typed, one line of feedback
// below ("사용 가능한 이메일입니다", a rule not met). The field is the caller's, handed over at construction.
class FieldGroup : public QWidget
{
    Q_OBJECT
public:
    /// Below: the line keeps its room while empty (a line that always says something, such as the password
    /// rule). BelowWhenSet: an empty line takes only the small gap, and the line grows in when it gets text.
    enum class Line { None, Below, BelowWhenSet };

    FieldGroup(const QString &label, QWidget *field, Line line, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *label() const;
    [[nodiscard]] QWidget *field() const { return m_field; }
    /// The line under the field; null for a group made without one.
    [[nodiscard]] QLabel *line() const;
    /// Shows text in the line in the colour of role; an empty text leaves the line's room empty.
    void setLine(const QString &text, theme::Color role);

private:
    ThemedLabel *m_label;
    QWidget *m_field;
    ThemedLabel *m_line = nullptr;
    RevealBox *m_lineBox = nullptr;
};
