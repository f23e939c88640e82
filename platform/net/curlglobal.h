#pragma once

namespace net {

// libcurl's process-wide set-up, done once before the first transfer of any kind.
void GaranteCurlIniciado();

}  // namespace net
