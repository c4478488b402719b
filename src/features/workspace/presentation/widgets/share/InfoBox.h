#pragma once

#include "widgets/Card.h"

#include <QList>
#include <QStringList>

class ParagraphText;
class QVBoxLayout;

// A light box with a bold title over lines of plain text, each wrapped to the box's width (an address, which has
// no blanks, breaks where it must).
class InfoBox : public Card
{
    Q_OBJECT
public:
    explicit InfoBox(const QString &title, QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    [[nodiscard]] QStringList lines() const;

private:
    QVBoxLayout *m_column;
    QList<ParagraphText *> m_lines;
};
