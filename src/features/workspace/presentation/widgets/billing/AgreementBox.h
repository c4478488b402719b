#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;

// The agreements the payment needs, each required: "전체 동의" above a divider, rows 1 to 5 always and row 6 (the
// switch's difference charge) when the dialog says it is needed. A press on a row or its tick only reports the
// value it would take; the dialog stores the ticks and hands them back.
class AgreementBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    using Ticks = std::array<bool, kRows>;

    AgreementBox(std::function<void(bool)> setAll, std::function<void(int row, bool value)> change,
                 QWidget *parent = nullptr);

    void setValues(const Ticks &ticks, bool sixthShown);

    [[nodiscard]] bool isAllTicked() const;
    [[nodiscard]] bool isRowShown(int row) const;
    /// The tick shown on a row (0-based).
    [[nodiscard]] bool isRowTicked(int row) const;
    [[nodiscard]] int shownRows() const;
    /// The clickable rows: the all-agree row, and each agreement's (0-based).
    [[nodiscard]] QWidget *allRow() const { return m_all; }
    [[nodiscard]] QWidget *row(int index) const { return m_rows[std::size_t(index)]; }
    /// The tick of a row, -1 for the all-agree row.
    [[nodiscard]] QAbstractButton *tick(int index) const;

private:
    std::function<void(bool)> m_setAll;
    std::function<void(int, bool)> m_change;
    QWidget *m_all;
    std::array<QWidget *, kRows> m_rows{};
};
