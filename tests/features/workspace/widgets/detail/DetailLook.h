#pragma once

// What the detail pane's look tests share besides the look check and its shots (LookCheck.h, with the app's own
// fonts): demo recording 1's AI result as the devbackend's seed holds it.

#include "DemoSeed.h"
#include "LookCheck.h"

#include <optional>

namespace detail_look {

/// Demo recording 1's AI result (row "ai-0001" of the seed), or nothing when the seed cannot be read.
inline std::optional<DesktopCloudAiResult> demoResult()
{
    return demo_seed::aiResult(
        qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/devbackend/seed/tables/cloud_recording_ai_results.json"),
        QLatin1StringView("ai-0001"));
}

using look_check::shoot;

} // namespace detail_look
