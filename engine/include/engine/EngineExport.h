/*
 * Marks the engine's public symbols: exported while building it, imported elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_ENGINE_BUILD)
#define VELMORA_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_ENGINE_EXPORT Q_DECL_IMPORT
#endif
