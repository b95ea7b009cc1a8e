// korjob autostart: whether Korvan starts when the user logs in to the desktop.
#pragma once

#include <string>
#include <vector>

namespace korjob {

// "on" writes $XDG_CONFIG_HOME/autostart/korvan.desktop (default ~/.config/autostart), "off"
// removes it, "status" prints which it is. Returns korjob's exit status.
int Autostart(const std::vector<std::string>& args);

} // namespace korjob
