// korjob config: Korvan's own settings in korva2.ini, listed, read and written by name.
#pragma once

#include <string>
#include <vector>

namespace korjob {

// No argument lists every setting as "name=value"; a name prints its value; a name and a
// value writes it. An unknown name or a bad value is refused with one line. Returns korjob's
// exit status.
int Config(const std::vector<std::string>& args);

} // namespace korjob
