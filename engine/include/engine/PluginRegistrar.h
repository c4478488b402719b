#pragma once

#include "engine/EngineExport.h"

#include <QString>

class QWidget;

namespace engine {

class BinaryMessenger;

// What a plug-in gets when it is registered: the host side of the messenger and the view.
class VELMORA_ENGINE_EXPORT PluginRegistrar
{
public:
    PluginRegistrar(QString name, BinaryMessenger *messenger, QWidget *view)
        : m_name(std::move(name)), m_messenger(messenger), m_view(view) {}

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] BinaryMessenger *messenger() const { return m_messenger; }
    [[nodiscard]] QWidget *view() const { return m_view; }

private:
    QString m_name;
    BinaryMessenger *m_messenger;
    QWidget *m_view;
};

} // namespace engine
