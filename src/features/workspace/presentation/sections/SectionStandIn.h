#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The common frame of the panels that stand in for sections still to come: the section's (or the recording's)
// name as a heading, in plain text, over whatever the panel adds.
class SectionStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit SectionStandIn(const QString &heading, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *heading() const { return m_heading; }

protected:
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

private:
    QLabel *m_heading;
    QVBoxLayout *m_column;
};
