#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class OptionChip;

// A row of option chips that wraps onto further rows, one chip per choice in the given order; the chosen one is
// drawn chosen. A tap on any chip (the chosen one too) emits chosen() with its position.
class SegmentedOptions : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedOptions(const QStringList &labels, QWidget *parent = nullptr);

    void setSelected(int index);
    [[nodiscard]] int selected() const { return m_selected; }
    [[nodiscard]] const QList<OptionChip *> &chips() const { return m_chips; }

signals:
    void chosen(int index);

private:
    QList<OptionChip *> m_chips;
    int m_selected = -1;
};
