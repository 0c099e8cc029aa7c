#include "missing_engine.hpp"

namespace shell {

MissingEngineDialog missing_engine_dialog(const EngineDownload& engine) {
  const std::string link = "<a href=\"" + engine.address + "\">" + engine.address + "</a>";
  return {"Error", "Could not find the " + engine.name + ".\n\n" + "Make sure it is installed or download it from " +
                       link + "\n\n" +
                       "You may have it installed on another user account, but it is not available for this one.\n"};
}

Failure engine_missing() {
  return {FailureKind::kNotFound, "Could not find the webview runtime, make sure it is installed"};
}

}  // namespace shell
