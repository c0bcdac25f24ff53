// Where a test program finds what it reads, both in the build tree and in the
// Windows test kit: ctest names each place in the environment; a program started
// without it (from the kit, or by hand) finds it beside itself, where the kit
// puts it (<kit>/bin/<program>, <kit>/tests/data).
#pragma once

#include <filesystem>

namespace test_support {

// The folder of the running program.
std::filesystem::path ProgramFolder();

// The path the environment variable names, or else besideProgram taken from
// the program's folder.
std::filesystem::path PathFromEnvironment(const char* variable,
                                          const std::filesystem::path& besideProgram);

// The test data folder, tests/data: ROZAZIDI_TEST_DATA, or ../tests/data from
// the program's folder.
std::filesystem::path TestDataFolder();

}  // namespace test_support
