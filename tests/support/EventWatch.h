#pragma once

// Watches the events of some types that reach one object: counts them and, when given a step, runs it at each
// one as it arrives (before the object handles it), so a test can tell what was already so at that moment.

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, std::initializer_list<QEvent::Type> types, std::function<void()> atEach = {})
        : m_watched(watched), m_types(types), m_atEach(std::move(atEach))
    {
        watched->installEventFilter(this);
    }
    ~EventWatch() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

    [[nodiscard]] int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && std::find(m_types.cbegin(), m_types.cend(), event->type()) != m_types.cend()) {
            ++m_count;
            if (m_atEach)
                m_atEach();
        }
        return false;
    }

private:
    QPointer<QObject> m_watched;
    std::vector<QEvent::Type> m_types;
    std::function<void()> m_atEach;
    int m_count = 0;
};
