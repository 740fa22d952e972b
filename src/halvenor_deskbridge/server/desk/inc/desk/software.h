#pragma once
// The action software: winget search, install and uninstall jobs, installer
// downloads from https addresses, starting a downloaded installer (which
// opens the installer allowance of the input policy), and the status of the
// background work. Everything slow runs in the maintenance back-end; this
// checks, asks the user and starts it.
#include <string>

#include "core/action.h"

namespace hdb::server {

std::string software(const std::string& action, const std::string& name, const std::string& id,
                     const std::string& url, const std::string& file);

// The status report alone.
std::string software_status();

namespace actions {
const Action& software();
}

}  // namespace hdb::server
