// Two known contents of a large client file, A and B, that differ in keys
// spread over the whole file, and the writes that turn one into the other
// through the profile edge. A cut or mixed file is neither of the two.
#pragma once

#include <functional>
#include <string>

namespace faults {

enum class Side { A, B };

// The bytes of the file as side A or B (about 50 KB, CR LF, comments and blank
// lines between the sections).
std::string AlternatingContents(Side side);

// Loads the file at path, writes every alternating key to the values of the
// side it does not hold now, and saves; beforeSave runs just before the save.
// With a piece size, the save hands the new contents to the file store in
// pieces of that size, so that a rewrite in place takes many writes (and a
// kill can land between them). False when the load or the save failed.
bool FlipFile(const std::string& path, const std::function<void()>& beforeSave = {},
              std::size_t pieceSize = 0);

}  // namespace faults
