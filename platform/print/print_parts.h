// The two halves of the print module: the PDF through cairo and FreeType,
// the queues through libcups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/pdf_render.h"

namespace spx::platform {

std::optional<std::string> CairoPdf(const std::vector<PrintPage>& pages);
std::optional<std::string> CairoDrawing(const std::vector<DrawnPage>& pages);

std::string CupsDefaultQueue();
uint8_t CupsQueueStatus(const std::string& queue);
bool CupsSendJob(const std::string& queue, const std::string& document, bool raw);

}  // namespace spx::platform
