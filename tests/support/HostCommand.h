// Under Wine, the host's side of a path and the host's own programs: for a case
// only the host can make (a link, an immutable file), as another program there
// would. Not under Wine (on Windows itself) there is no host: HostPathOf answers
// empty and nothing starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The host's path of a Windows path; empty when there is no host.
std::string HostPathOf(const std::filesystem::path& path);

// Starts the host program (its Windows path, such as Z:\bin\ln) with these
// arguments; false when it could not start. Wine cannot wait for a host
// process: the caller waits for what the program does.
bool StartOnHost(const std::wstring& program, const std::vector<std::string>& arguments);

}  // namespace test_support
