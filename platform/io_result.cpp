#include "platform/io_result.h"

#include <ostream>

namespace spx::platform {

void PrintTo(const IoResult& r, std::ostream* out) { *out << "I/O result " << r.code(); }

}  // namespace spx::platform
