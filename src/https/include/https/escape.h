#pragma once

#include "base/escape.h"

namespace wendmark::http {

// Every text from the network is escaped for the terminal before anyone prints it.
using pagrino::EscapeControls;

} // namespace wendmark::http
