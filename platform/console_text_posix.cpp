/*
 * Passes the bytes unchanged to whatever the stream is connected to.
 */
#include "platform/console_text.h"

namespace vsk::platform {

void WriteText(std::ostream& stream, std::string_view utf8) { stream.write(utf8.data(), static_cast<std::streamsize>(utf8.size())); }

}  // namespace vsk::platform
