#include "platform/net/curlglobal.h"

#include <curl/curl.h>

#include <mutex>

namespace net {

void GaranteCurlIniciado() {
  static std::once_flag feito;
  std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace net
