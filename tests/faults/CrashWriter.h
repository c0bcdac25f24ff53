// The crash writer (CrashWriterMain.cpp) started natively and killed with
// SIGKILL some way into one of its saves.
#pragma once

#include <string>

namespace faults {

// Starts the writer at `program` on the file (pieceSize "0": the program's own
// save, else the size of the pieces each save hands the file store), waits for
// `saves` saves to start and `delayMicroseconds` more, kills it and waits for
// its end: a fatal test failure when it cannot.
void KillWriterDuringSave(const std::string& program, const std::string& file,
                          const std::string& pieceSize, int saves, int delayMicroseconds);

}  // namespace faults
