#pragma once

#include "protocol/ChannelError.h"

// `velmora.ai/pdf_export`: only refuses. The app writes PDF files itself and does not call it.
namespace protocol::pdf_export {

inline constexpr char kChannel[] = "velmora.ai/pdf_export";

inline constexpr char kSavePdf[] = "savePdf";

inline constexpr ChannelError kUnsupported{"pdf_unsupported_windows",
                                           "Windows 버전 PDF 출력은 다음 업데이트에서 지원됩니다."};

} // namespace protocol::pdf_export
